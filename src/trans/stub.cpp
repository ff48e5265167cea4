// Placeholder until the stream miner lands.
#include "trans.h"

namespace varnel {

// Supplies the stream miner's state and functions with bodies that do no mining: the window is
// left as it is and the figures come back as 0. state.cpp and window.cpp define some of the same
// symbols, so one program can link either them or this set, not both.
Window windowResults;
EntryCounts noOfEntry;
int memoryUsage = 0;
int f1 = 0;

void resetStreamState() {}
void switchBucket(Window&, int, int, SizeResults&, const std::vector<int>&, int, EntryCounts&) {}
void freeBucket(SizeResults&, const std::vector<int>&, int) {}
int evaluateNoOfEntryBucket(const Window&, int, int, const EntryCounts&) { return 0; }
void printBucket(FILE*, const SizeResults&, const std::vector<int>&, int) {}
int findOptimalRank(int, int, double, int) { return 0; }
SizeResults createNewBucket(const std::string&, int, int, int, int expectedK,
                            const std::vector<double>&, Window&, EntryCounts&, int, int,
                            std::vector<int>& counts, int) {
  // Zero counts for each size match the empty results, so a caller looping over counts[s] records
  // reads none.
  counts.assign(expectedK, 0);
  return SizeResults(expectedK);
}
SizeResults findNewBucket(const std::string&, int, int, Window&, int, int, EntryCounts&, int,
                          int expectedK, const std::vector<double>&, std::vector<int>& counts,
                          int) {
  counts.assign(expectedK, 0);
  return SizeResults(expectedK);
}
Answer findItemset(Window&, int, EntryCounts&, int, int expectedK, std::vector<int>& counts) {
  counts.assign(expectedK, 0);
  return Answer(expectedK);
}

}  // namespace varnel
