// The configuration reader on arbitrary bytes: it must accept or refuse with a failure line,
// never crash or read out of bounds.
#include "harness.h"
#include "varnel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::enterSandbox();
  varnel::fuzz::writeBytes("configSample.txt", data, size);
  varnel::resetRunParameters();
  varnel::runGuarded([] {
    varnel::varnel_input("configSample.txt");
    return 0;
  });
  return 0;
}
