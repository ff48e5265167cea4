// The run's result: the size-1 candidates and the per-size lists, cut after the N-th entry and
// its ties, as Itemset arrays.
#include <cstdio>

#include "fptN20.h"
#include "trans.h"

namespace varnel {

SizeResults returnZEPOResult(int /*topN*/, int numSize, std::vector<int>& sizeCount) {
  const int sizes = numSize > 0 ? numSize : 0;
  sizeCount.assign(sizes, 0);
  // Every run leaves the output file empty.
  FILE* out = std::fopen(outFile.c_str(), "w");
  if (out == nullptr) failCantOpenDataFile(outFile);
  std::fclose(out);

  SizeResults result(sizes);
  if (sizes == 0) return result;
  int n = 0;
  result[0].reserve(static_cast<std::size_t>(numLarge[0]));
  for (int r = 0; r < numLarge[0]; ++r) {
    if (support1[r] == 0) continue;
    addEntry(result[0], n, &largeItem1[r], 1, support1[r]);
    ++n;
  }
  sizeCount[0] = n;

  for (int i = 1; i < realK && i < sizes; ++i) {
    if (numLarge[i] == 0) break;
    const LargeList& list = largeItemset[i];
    n = 0;
    const std::vector<int> cut = largeListCut(i);
    result[i].reserve(cut.size());
    for (int e : cut) {
      const int support = list.entries[e].support;
      if (support == 0) continue;
      addEntry(result[i], n, &list.items[static_cast<std::size_t>(e) * (i + 1)], i + 1, support);
      ++n;
    }
    sizeCount[i] = n;
  }
  return result;
}

}  // namespace varnel
