// The stream miner's run state.
#include "trans.h"

namespace varnel {

Window windowResults;
EntryCounts noOfEntry;
EntryCounts windowFloors;
int memoryUsage = kBuiltinMemoryUsage;
int f1 = kBuiltinF1;

void resetStreamState() {
  windowResults.clear();
  noOfEntry.clear();
  windowFloors.clear();
  memoryUsage = kBuiltinMemoryUsage;
  f1 = kBuiltinF1;
}

}  // namespace varnel
