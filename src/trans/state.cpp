// The stream miner's run state.
#include "trans.h"

namespace varnel {

Window windowResults;
EntryCounts noOfEntry;
int memoryUsage = kBuiltinMemoryUsage;
int f1 = kBuiltinF1;

void resetStreamState() {
  windowResults.clear();
  noOfEntry.clear();
  memoryUsage = kBuiltinMemoryUsage;
  f1 = kBuiltinF1;
}

}  // namespace varnel
