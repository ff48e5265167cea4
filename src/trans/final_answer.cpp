// The final answer: every window row merged, bounded and selected per size.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "itemset_map.h"
#include "subset_caps.h"
#include "trans.h"

namespace varnel {

// The merge is the candidate tables' (ans_addEntry for every retained record, findMinMax,
// find_Kmin, getSatisfyResult) on a flat map: min = support and max = support + the miss bounds
// of the rows 0 .. filled - 1 - covered (see ItemsetMap and findNewBucket). getSatisfyResult
// walks slots in order and each slot's entries in insertion order; the map's entries are in
// insertion order, so a stable grouping of the qualifying entries by slot gives the same records
// in the same order.
// Each size is merged and selected in turn, in one reused map (in a map per size with sound
// results, see below): the selection prints nothing, so the headers printed after all of them
// come out as after merging every size first.
// With sound results, the max of an itemset of two or more items adds, for a row that does not
// keep it, its subset cap (SubsetCaps) instead of the row's miss bound. A cap is never above the
// miss bound, so only an entry whose plain max reaches the K-th lower bound needs its caps; the
// K-th lower bound itself, and so which entries are candidates, does not change.
Answer findItemset(Window& window, int filled, EntryCounts& entryCounts, int k, int sizes,
                   std::vector<int>& counts, const EntryCounts* floors) {
  counts.assign(sizes, 0);
  Answer answer(sizes);
  std::vector<int> largest;
  struct Chosen {
    int slot;
    std::size_t entry;
    int max;
  };
  std::vector<Chosen> chosen;
  std::vector<Chosen> grouped;
  std::vector<std::size_t> slotStart;
  std::vector<std::vector<int>> missBounds(sizes);
  for (int s = 0; s < sizes; ++s) {
    missBounds[s] = missBoundsOf(window, entryCounts, filled, s, floors);
  }
  std::optional<SubsetCaps> caps;
  if (!legacy && sizes > 1) caps.emplace(window, entryCounts, filled, missBounds);
  for (int s = 0; s < sizes; ++s) {
    int missTotal = 0;
    for (int b : missBounds[s]) missTotal += b;
    // With the caps, each size's merge stays for the sizes above it.
    if (!caps) mergeWindowRows(mergeScratchMap(), window, entryCounts, s, 0, filled, missBounds[s]);
    const ItemsetMap& map = caps ? caps->merge(s) : mergeScratchMap();

    largest.clear();
    const int kthMin = kthLargestMinOf(map, largest, k);
    if (kthMin == -1) continue;

    // The qualifying entries grouped by slot, insertion order kept within a slot.
    chosen.clear();
    for (std::size_t e = 0; e < map.size(); ++e) {
      const ItemsetMap::Entry& entry = map.entry(e);
      int max = entry.support + missTotal - entry.covered;
      if (max < kthMin) continue;
      if (caps && s > 0) {
        max = caps->max(s, e, max, kthMin);
        if (max < kthMin) continue;
      }
      chosen.push_back({slotOfItems(map.items(entry), entry.length, noOfSlot), e, max});
    }
    // A counting sort over the few slots (a stable sort when they outnumber the entries).
    if (static_cast<std::size_t>(noOfSlot) <= chosen.size()) {
      slotStart.assign(static_cast<std::size_t>(noOfSlot) + 1, 0);
      for (const Chosen& c : chosen) ++slotStart[static_cast<std::size_t>(c.slot) + 1];
      for (int slot = 0; slot < noOfSlot; ++slot) slotStart[slot + 1] += slotStart[slot];
      grouped.resize(chosen.size());
      for (const Chosen& c : chosen) grouped[slotStart[static_cast<std::size_t>(c.slot)]++] = c;
      chosen.swap(grouped);
    } else {
      std::stable_sort(chosen.begin(), chosen.end(),
                       [](const Chosen& a, const Chosen& b) { return a.slot < b.slot; });
    }

    std::vector<BoundedItemset>& result = answer[s];
    result.reserve(chosen.size());
    for (const Chosen& c : chosen) {
      const ItemsetMap::Entry& entry = map.entry(c.entry);
      BoundedItemset& record = result.emplace_back();
      record.length = entry.length;
      record.items.assign(map.items(entry), map.items(entry) + entry.length);
      record.min = entry.support;
      record.max = c.max;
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
