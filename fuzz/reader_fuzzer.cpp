// The transaction reader on arbitrary bytes with a small item range: every transaction is read
// or refused with a failure line.
#include <vector>

#include "fptN20.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::enterSandbox();
  varnel::fuzz::writeBytes("data.txt", data, size);
  varnel::runGuarded([] {
    varnel::TransactionReader reader;
    if (!reader.open("data.txt", 16)) return 1;
    std::vector<int> items;
    for (int t = 0; t < 4096; ++t) {
      const int length = (t % 3 == 2) ? reader.skip() : reader.next(items);
      if (length < 0 || length > 16) __builtin_trap();
      for (int item : items) {
        if (item < 0 || item >= 16) __builtin_trap();
      }
    }
    return 0;
  });
  return 0;
}
