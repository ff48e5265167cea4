// What a finished run recorded in its debug.txt: the buckets it processed, the rows of its last
// window, the exact result over the window and the answer with its bounds.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace varnel::evaluate {

struct RecordedItemset {
  std::vector<int> items;  // as printed: ascending in the answer, rank order in the exact result
  int support = 0;         // the exact result's support (unset in the answer)
  int min = 0;             // the answer's bounds (unset in the exact result)
  int max = 0;
};
// Per size index (itemset size - 1), the itemsets of that size in printed order.
using RecordedSizes = std::vector<std::vector<RecordedItemset>>;

struct RecordedRun {
  int lastBucket = -1;   // the last "****** Bucket q..." line's q
  int windowRows = 1;    // rows listed after the last "#### After Switching..." (1 without one)
  RecordedSizes exact;   // "~~~~ ZEPO Result ~~~~~~~"
  RecordedSizes answer;  // the "~~~ Size s ~~~~" blocks after the last "Memory Usage : N" line
};

// Reads debug.txt from in. Throws Failure("No finished run in DIR: ...") when the text ends
// before the answer and the run's CPU times, or a block is not laid out as the program writes
// it.
RecordedRun parseDebug(std::istream& in, const std::string& dir);

}  // namespace varnel::evaluate
