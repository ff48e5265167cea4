// The final answer: every window row merged, bounded and selected per size.
#include <cstdio>

#include "trans.h"

namespace varnel {

Answer findItemset(Window& windowResults, int filled, EntryCounts& noOfEntry, int topK,
                   int expectedK, std::vector<int>& counts) {
  std::vector<CandidateTable> tables;
  tables.reserve(expectedK);
  for (int s = 0; s < expectedK; ++s) tables.push_back(allocateHash(noOfSlot));

  for (int r = 0; r < filled; ++r) {
    for (int s = 0; s < expectedK; ++s) {
      for (int k = 0; k < noOfEntry[r][s]; ++k) {
        Itemset& record = windowResults[r][s][k];
        ans_addEntry(r, record.items.data(), record.length, record.support, tables[s], noOfSlot);
      }
    }
  }

  for (int s = 0; s < expectedK; ++s) {
    findMinMax(tables[s], noOfSlot, filled, missBoundsOf(windowResults, noOfEntry, filled, s));
  }

  std::printf("Printing hash...\n");
  std::fprintf(debugFilePtr, "Printing hash...\n");
  for (int s = 0; s < expectedK; ++s) {
    std::fprintf(debugFilePtr, "  Size %d\n", s);
    std::fprintf(debugFilePtr, "  ~~~~~~\n");
    printHash(debugFilePtr, tables[s], noOfSlot);
  }

  counts.assign(expectedK, 0);
  Answer answer(expectedK);
  for (int s = 0; s < expectedK; ++s) {
    const int kthMin = find_Kmin(tables[s], noOfSlot, topK);
    if (kthMin == -1) continue;
    answer[s] = getSatisfyResult(tables[s], noOfSlot, kthMin, counts[s]);
  }

  for (int s = 0; s < expectedK; ++s) freeHash(noOfSlot, tables[s]);
  return answer;
}

}  // namespace varnel
