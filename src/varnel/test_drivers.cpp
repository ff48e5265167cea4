// Two entry routines that exercise single pieces of the system on their own.
#include <cstdio>
#include <vector>

#include "trans.h"
#include "varnel.h"

namespace varnel {

int main2() {
  // The configuration is not read, so the built-in transaction count applies and the file read
  // as transactions is the configuration file itself.
  (void)readData("configSample.txt", noOfTrans);
  return 0;
}

void main5() {
  varnel_input("configSample.txt");
  std::vector<int> counts(expectedK, 0);
  for (int i = 0; i < 100; ++i) {
    std::printf(" No. %d\n", i);
    // The result is released when it goes out of scope, every per-size array included.
    const SizeResults result = processZEPO("configSample.txt", 0, 8, 10, expectedK, counts);
  }
}

}  // namespace varnel
