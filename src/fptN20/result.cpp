// The run's result: the size-1 candidates and the per-size lists, cut after the N-th entry and
// its ties, as Itemset arrays.
#include <algorithm>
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
  // Every run leaves the output file empty.
  FILE* out = std::fopen(outFile.c_str(), "w");
  if (out == nullptr) failCantOpenDataFile(outFile);
  std::fclose(out);

  result.sizes.resize(sizes);
  result.itemListedTwice = false;
  for (int s = 0; s < sizes; ++s) {
    result.sizes[s].size = s + 1;
    result.sizes[s].items.clear();
    result.sizes[s].supports.clear();
    result.sizes[s].order.clear();
  }
  if (sizes == 0) return;
  FlatList& singles = result.sizes[0];
  singles.items.reserve(static_cast<std::size_t>(numLarge[0]));
  singles.supports.reserve(static_cast<std::size_t>(numLarge[0]));
  for (int r = 0; r < numLarge[0]; ++r) {
    if (support1[r] == 0) continue;
    singles.items.push_back(largeItem1[r]);
    singles.supports.push_back(support1[r]);
  }
  sizeCount[0] = singles.count();

  for (int i = 1; i < realK && i < sizes; ++i) {
    if (numLarge[i] == 0) break;
    LargeList& list = largeItemset[i];
    const std::size_t size = static_cast<std::size_t>(i) + 1;
    FlatList& flat = result.sizes[i];
    // In the order's own storage when the lists are taken.
    std::vector<int> copiedCut;
    std::vector<int>& cut = take ? flat.order : copiedCut;
    largeListCut(i, cut);
    // Entries of support 0 are not part of the result.
    cut.erase(std::remove_if(cut.begin(), cut.end(),
                             [&list](int e) { return list.entries[e].support == 0; }),
              cut.end());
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
