/*
 * Puts together the text of each line the converter can end with and throws it as a Failure of
 * status 1. The exported functions only build their message and hand it to the local fail(), which
 * does the throwing, so control never returns to their callers.
 */
#include "convert_failure.h"

#include "varnel.h"

namespace varnel::convert {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

}  // namespace

void failCantOpenInput(const std::string& path) { fail("Can't open input file, " + path + ".\n"); }

void failInputNotRegular(const std::string& path) {
  fail("Input file " + path +
       " is not a regular file; it is read twice (- reads standard input once).\n");
}

void failCantReadInput(const std::string& path) { fail("Can't read input file, " + path + ".\n"); }

void failInputChanged(const std::string& path) {
  fail("Input file " + path + " changed while it was converted.\n");
}

void failCantCreateOutput(const std::string& path) {
  fail("Can't create output file, " + path + ".\n");
}

void failCantWriteOutput(const std::string& path) {
  fail("Can't write output file, " + path + ".\n");
}

void failInvalidInput(const std::string& path, long long line, const std::string& reason) {
  fail("Invalid input file, " + path + ", line " + std::to_string(line) + ": " + reason + ".\n");
}

void failConverted(const std::string& path, long long lines) {
  fail(path + " is in the program's transaction format already: each of its " +
       std::to_string(lines) +
       " lines is a count, then that many numbers. Give it to varnel_config make or the program "
       "as it is; varnel_convert reads basket files.\n");
}

}  // namespace varnel::convert
