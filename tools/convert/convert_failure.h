// The converter's failure lines. Each throws varnel::Failure with status 1; the tools' guard prints
// the line on standard error.
#pragma once

#include <string>

namespace varnel::convert {

// "Can't open input file, %s.\n"
[[noreturn]] void failCantOpenInput(const std::string& path);
// "Input file %s is not a regular file; it is read twice (- reads standard input once).\n"
[[noreturn]] void failInputNotRegular(const std::string& path);
// "Can't read input file, %s.\n"
[[noreturn]] void failCantReadInput(const std::string& path);
// "Input file %s changed while it was converted.\n"
[[noreturn]] void failInputChanged(const std::string& path);
// "Can't create output file, %s.\n"
[[noreturn]] void failCantCreateOutput(const std::string& path);
// "Can't write output file, %s.\n"
[[noreturn]] void failCantWriteOutput(const std::string& path);
// "%s is in the program's transaction format already: each of its %lld lines is a count, then
// that many numbers. Give it to varnel_config make or the program as it is; varnel_convert reads
// basket files.\n"
[[noreturn]] void failConverted(const std::string& path, long long lines);
// "Invalid input file, %s, line %lld: %s.\n"
[[noreturn]] void failInvalidInput(const std::string& path, long long line,
                                   const std::string& reason);

}  // namespace varnel::convert
