// The configuration reader on arbitrary bytes: it must accept or refuse with one of its failure
// lines, never crash or read out of bounds, and what it accepts must be a configuration the
// pipeline can work with.
#include <cstdint>
#include <cstring>

#include "harness.h"
#include "varnel.h"

namespace {

bool isConfigurationFailure(const char* line) {
  static const char* const kLines[] = {
      "N > numItem\n",
      "N must be at least 1\n",
      "expectedK must be at least 1\n",
      "noOfBucket must be at least 1\n",
      "bucketSize must be at least 1\n",
      "curBucketNo must be at least 0\n",
      "epsilon must be positive\n",
      "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n",
  };
  for (const char* known : kLines) {
    if (std::strcmp(line, known) == 0) return true;
  }
  return false;
}

bool accepted() {
  namespace v = varnel;
  return v::N >= 1 && v::N <= v::numItem && v::expectedK >= 1 && v::noOfBucket >= 1 &&
         v::bucketSize >= 1 && v::curBucketNo >= 0 && v::epsilon > 0 &&
         int64_t{v::noOfBucket} * v::bucketSize <= INT32_MAX &&
         (int64_t{v::curBucketNo} + 1) * v::bucketSize <= INT32_MAX && v::topK == v::N &&
         v::noOfItem == v::numItem && v::noOfTrans == v::numTrans && v::oldThreshold == v::numTrans;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  varnel::fuzz::writeBytes("configSample.txt", data, size);
  varnel::resetRunParameters();
  try {
    varnel::varnel_input("configSample.txt");
    if (!accepted()) __builtin_trap();
  } catch (const varnel::Failure& failure) {
    if (failure.status() != 1 || !isConfigurationFailure(failure.line())) __builtin_trap();
  }
  varnel::resetRunParameters();
  return 0;
}
