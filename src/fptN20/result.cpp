// The run's result: the size-1 candidates and the per-size lists, cut after the N-th entry and
// its ties, as Itemset arrays.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "fptN20.h"
#include "trans.h"

namespace varnel {

namespace {

// returnZEPOLists, copying the lists' items, or taking them (take).
void flatLists(int numSize, std::vector<int>& sizeCount, FlatResults& result, bool take) {
  const int sizes = numSize > 0 ? numSize : 0;
  sizeCount.assign(sizes, 0);
  // Every run of the program leaves the output file empty.
  if (givenConfig == nullptr) emptyOutputFile();

  result.sizes.resize(sizes);
  result.floors.assign(sizes, 0);
  result.itemListedTwice = false;
  for (int s = 0; s < sizes; ++s) {
    result.sizes[s].size = s + 1;
    result.sizes[s].items.clear();
    result.sizes[s].supports.clear();
    result.sizes[s].order.clear();
  }
  if (sizes == 0) return;
  const bool soundBucket = soundBucketRun();
  FlatList& singles = result.sizes[0];
  singles.items.reserve(static_cast<std::size_t>(numLarge[0]));
  singles.supports.reserve(static_cast<std::size_t>(numLarge[0]));
  // Size 1 of a sound bucket run: the tie group at the N-th support is left out when that support
  // is 1 or the group makes the list longer than twice the N asked for (see addToLargeList).
  int above = 0;
  if (soundBucket && N >= 1) {
    const int nth = support1[N - 1];
    if (nth == 1 || numLarge[0] > 2 * static_cast<std::int64_t>(nAsked)) {
      above = nth;
      result.floors[0] = nth;
    } else {
      result.floors[0] = std::max(nth - 1, 0);
    }
  }
  for (int r = 0; r < numLarge[0]; ++r) {
    if (support1[r] == 0 || support1[r] <= above) continue;
    singles.items.push_back(largeItem1[r]);
    singles.supports.push_back(support1[r]);
  }
  if (!legacy) {
    // Ranks are by support descending already; equal supports go by item.
    for (std::size_t r = 0; r < singles.items.size();) {
      std::size_t end = r + 1;
      while (end < singles.items.size() && singles.supports[end] == singles.supports[r]) ++end;
      std::sort(singles.items.begin() + static_cast<std::ptrdiff_t>(r),
                singles.items.begin() + static_cast<std::ptrdiff_t>(end));
      r = end;
    }
  }
  sizeCount[0] = singles.count();

  for (int i = 1; i < realK && i < sizes; ++i) {
    // As first described, the result stops at the first empty size.
    if (legacy && numLarge[i] == 0) break;
    LargeList& list = largeItemset[i];
    const std::size_t size = static_cast<std::size_t>(i) + 1;
    FlatList& flat = result.sizes[i];
    // In the order's own storage when the lists are taken.
    std::vector<int> copiedCut;
    std::vector<int>& cut = take ? flat.order : copiedCut;
    if (soundBucket && N >= 1) {
      // Every itemset listed at or above the size's final threshold; those left out have less.
      largeListFrom(i, thresholdK[i], cut);
      result.floors[i] = thresholdK[i] - 1;
    } else {
      largeListCut(i, cut);
    }
    // Entries of support 0 are not part of the result.
    cut.erase(std::remove_if(cut.begin(), cut.end(),
                             [&list](int e) { return list.entries[e].support == 0; }),
              cut.end());
    if (!legacy) canonicalOrder(list.entries, list.items, static_cast<int>(size), cut);
    flat.supports.reserve(cut.size());
    for (int e : cut) flat.supports.push_back(list.entries[e].support);
    if (take) {
      // The storage goes back to the list at the start of the next run (processZEPOLists).
      flat.items = std::move(list.items);
    } else {
      flat.items.reserve(cut.size() * size);
      for (int e : cut) {
        const auto first = list.items.begin() + static_cast<std::ptrdiff_t>(e * size);
        flat.items.insert(flat.items.end(), first, first + static_cast<std::ptrdiff_t>(size));
      }
    }
    sizeCount[i] = flat.count();
  }
}

}  // namespace

void returnZEPOLists(int numSize, std::vector<int>& sizeCount, FlatResults& result) {
  flatLists(numSize, sizeCount, result, false);
}

void takeZEPOLists(int numSize, std::vector<int>& sizeCount, FlatResults& result) {
  flatLists(numSize, sizeCount, result, true);
}

ItemsetArray itemsetsOf(const FlatList& list, int count) {
  ItemsetArray records;
  itemsetsInto(list, count, records);
  return records;
}

void itemsetsInto(const FlatList& list, int count, ItemsetArray& records) {
  records.clear();
  records.reserve(static_cast<std::size_t>(count));
  // Records in the miner's order lie anywhere in a large list: each is fetched a few ahead.
  constexpr int kAhead = 16;
  for (int r = 0; r < count; ++r) {
    if (!list.order.empty() && r + kAhead < count) __builtin_prefetch(list.itemsOf(r + kAhead));
    addEntry(records, r, list.itemsOf(r), list.size, list.supports[r]);
  }
}

SizeResults sizeResultsOf(const FlatResults& flat) {
  SizeResults result;
  result.reserve(flat.sizes.size());
  for (const FlatList& list : flat.sizes) result.push_back(itemsetsOf(list));
  return result;
}

SizeResults returnZEPOResult(int /*topN*/, int numSize, std::vector<int>& sizeCount) {
  FlatResults flat;
  returnZEPOLists(numSize, sizeCount, flat);
  return sizeResultsOf(flat);
}

}  // namespace varnel
