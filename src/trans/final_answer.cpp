// The final answer: every window row merged, bounded and selected per size.
#include <algorithm>
#include <cstdio>

#include "itemset_map.h"
#include "trans.h"

namespace varnel {

// The merge is the candidate tables' (ans_addEntry for every retained record, findMinMax,
// find_Kmin, getSatisfyResult) on a flat map: min = support and max = support + the miss bounds
// of the rows 0 .. filled - 1 - covered (see ItemsetMap and findNewBucket). getSatisfyResult
// walks slots in order and each slot's entries in insertion order; the map's entries are in
// insertion order, so a stable grouping of the qualifying entries by slot gives the same records
// in the same order.
// Each size is merged and selected in turn in one reused map: the selection prints nothing, so
// the headers printed after all of them come out as after merging every size first.
Answer findItemset(Window& window, int filled, EntryCounts& entryCounts, int k, int sizes,
                   std::vector<int>& counts, const EntryCounts* floors) {
  counts.assign(sizes, 0);
  Answer answer(sizes);
  ItemsetMap& map = mergeScratchMap();
  std::vector<int> largest;
  std::vector<std::pair<int, std::size_t>> chosen;  // (slot, entry)
  for (int s = 0; s < sizes; ++s) {
    const std::vector<int> missBounds = missBoundsOf(window, entryCounts, filled, s, floors);
    int missTotal = 0;
    for (int b : missBounds) missTotal += b;
    mergeWindowRows(map, window, entryCounts, s, 0, filled, missBounds);

    largest.clear();
    const int kthMin = kthLargestMinOf(map, largest, k);
    if (kthMin == -1) continue;

    // The qualifying entries grouped by slot, insertion order kept within a slot.
    chosen.clear();
    for (std::size_t e = 0; e < map.size(); ++e) {
      const ItemsetMap::Entry& entry = map.entry(e);
      if (entry.support + missTotal - entry.covered < kthMin) continue;
      chosen.emplace_back(slotOfItems(map.items(entry), entry.length, noOfSlot), e);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<BoundedItemset>& result = answer[s];
    result.reserve(chosen.size());
    for (const auto& [slot, e] : chosen) {
      const ItemsetMap::Entry& entry = map.entry(e);
      BoundedItemset& record = result.emplace_back();
      record.length = entry.length;
      record.items.assign(map.items(entry), map.items(entry) + entry.length);
      record.min = entry.support;
      record.max = entry.support + missTotal - entry.covered;
    }
    counts[s] = static_cast<int>(result.size());
  }

  reportf(reportOut, "Printing hash...\n");
  reportf(debugFilePtr, "Printing hash...\n");
  for (int s = 0; s < sizes; ++s) {
    reportf(debugFilePtr, "  Size %d\n", s);
    reportf(debugFilePtr, "  ~~~~~~\n");
    printSlotHeaders(debugFilePtr, noOfSlot);
  }
  return answer;
}

}  // namespace varnel
