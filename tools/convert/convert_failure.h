// The converter's failure lines. Each throws varnel::Failure with status 1; the tools' guard prints
// the line on standard error.
#pragma once

#include <string>

namespace varnel::convert {

// "Can't open input file, %s.\n"
[[noreturn]] void failCantOpenInput(const std::string& path);
// "Input file %s is not a regular file; it is read twice.\n"
[[noreturn]] void failInputNotRegular(const std::string& path);
// "Can't read input file, %s.\n"
[[noreturn]] void failCantReadInput(const std::string& path);
// "Input file %s changed while it was converted.\n"
[[noreturn]] void failInputChanged(const std::string& path);
// "Can't create output file, %s.\n"
[[noreturn]] void failCantCreateOutput(const std::string& path);
// "Can't write output file, %s.\n"
[[noreturn]] void failCantWriteOutput(const std::string& path);
// "Invalid input file, %s, line %lld: %s.\n"
[[noreturn]] void failInvalidInput(const std::string& path, long long line,
                                   const std::string& reason);

}  // namespace varnel::convert
