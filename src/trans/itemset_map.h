// The itemset map: the merge of window records that bucket mining and the final answer run on.
// Only src/trans and its tests use it; the candidate tables (CandidateTable, ans_addEntry,
// findMinMax, find_Kmin, getSatisfyResult*) in include/trans.h are the reference it is tested
// against, not what a run uses.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "trans.h"

namespace varnel {

// ---- Itemset map ----
// The merge that the bucket runs and the final answer use: every record of a size merged by
// itemset into one flat map (items in one pool, entries in one array, an open-addressing index),
// with what the bounds need kept as sums instead of a list of bucket numbers. Entries keep their
// insertion order, which is the order in which CandidateTable appends them; the slot walk of a
// CandidateTable is that order grouped by slot (slotOfItems). The storage outlives reset, so a
// map reused bucket after bucket allocates only when a bucket needs more than any before it.
class ItemsetMap {
 public:
  // Items of up to kInlineItems stay in the entry, so that a lookup reads one entry, not an
  // entry and the pool.
  static constexpr int kInlineItems = 4;
  // 32 bytes: a merge of millions of records keeps one per itemset.
  struct Entry {
    int length = 0;
    int support = 0;   // sum of the supports merged (ans_addEntry / ans_addEntryNew)
    int covered = 0;   // sum of the miss bounds of the distinct window rows merged
    int lastRow = -1;  // the latest window row merged, -1 when none
    // The items themselves, or for more than kInlineItems items the first one's place in the
    // pool (in inlineItems[0]).
    int inlineItems[kInlineItems] = {};
  };

  // Empties the map, keeping its storage, with an index for expected entries without growth.
  void reset(std::size_t expected);
  std::size_t size() const { return entries_.size(); }
  Entry& entry(std::size_t i) { return entries_[i]; }
  const Entry& entry(std::size_t i) const { return entries_[i]; }
  const int* items(const Entry& e) const {
    return e.length <= kInlineItems ? e.inlineItems
                                    : pool_.data() + static_cast<std::uint32_t>(e.inlineItems[0]);
  }
  // The hash of items[0 .. length - 1], which the lookups below may be given.
  static std::uint64_t hashOf(const int* items, int length);
  // Start loading, for the itemset of hash h, its index cell, and (once that cell is loaded) the
  // entry it names; they change nothing.
  void prefetchCell(std::uint64_t h) const {
    __builtin_prefetch(&cells_[static_cast<std::size_t>(h) & (cells_.size() - 1)]);
  }
  void prefetchEntry(std::uint64_t h) const {
    const std::uint64_t cell = cells_[static_cast<std::size_t>(h) & (cells_.size() - 1)];
    if (cell != 0 && (cell & kTagBits) == (h & kTagBits)) {
      __builtin_prefetch(&entries_[(cell & ~kTagBits) - 1]);
    }
  }

  // The index of the entry holding items[0 .. length - 1] (of hash h), appending a new entry
  // (all sums 0) when there is none. REQUIRES: length >= 0.
  std::size_t findOrAdd(const int* items, int length, std::uint64_t h);
  std::size_t findOrAdd(const int* items, int length) {
    return findOrAdd(items, length, hashOf(items, length));
  }
  // The index of the entry holding items[0 .. length - 1] (of hash h), or kNone.
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t find(const int* items, int length, std::uint64_t h) const;
  // Merges a record of window row `row` (rows arrive in non-decreasing order): adds support,
  // and missBound to covered unless the entry already holds a record of that row. Returns the
  // entry's index.
  std::size_t addWindowRecord(const int* items, int length, std::uint64_t h, int support, int row,
                              int missBound);
  std::size_t addWindowRecord(const int* items, int length, int support, int row, int missBound) {
    return addWindowRecord(items, length, hashOf(items, length), support, row, missBound);
  }

 private:
  static constexpr std::uint64_t kTagBits = 0xffffffff00000000ULL;
  // The entry holding items (of hash h), or kNone with cell set to the free cell that ends its
  // probe sequence.
  std::size_t locate(const int* items, int length, std::uint64_t h, std::size_t& cell) const;
  void rebuildIndex(std::size_t cells);

  std::vector<int> pool_;
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> cells_;  // (hash high 32 bits << 32) | (entry index + 1); 0 free
};

// Sorts the record's items in place (top_sortItemset) unless they are sorted already.
void sortItemsOf(Itemset& record);
// A merge's records by entry: each entry's records chained from its latest (rows descending), so
// that the rows holding an itemset and its support in each are read off its entry.
struct MergeLinks {
  struct Record {
    int earlier;  // the entry's record merged before it, -1 none
    int row;
    int support;
    std::uint32_t entry;
  };
  std::vector<int> latest;      // per entry, its latest record, -1 none
  std::vector<Record> records;  // per record, in merge order

  void clear() {
    latest.clear();
    records.clear();
  }
};
// Visits records 0 .. n - 1 of a merge into map in order, requesting each one's index cell and
// then its entry some records ahead of its visit: a large map's lookups miss the caches, and
// this way many of them are under way at once. ready(j) puts record j's items in order and
// returns them and their length (they must stay in place until visited); visit(j, items,
// length, hash) merges it.
template <typename Ready, typename Visit>
void mergeInOrder(const ItemsetMap& map, int n, Ready ready, Visit visit) {
  constexpr int kCellAhead = 16;
  constexpr int kEntryAhead = 8;
  constexpr int kRing = 32;  // more than kCellAhead
  struct Pending {
    const int* items;
    int length;
    std::uint64_t hash;
  };
  Pending ring[kRing];
  auto start = [&](int j) {
    Pending& p = ring[j % kRing];
    std::tie(p.items, p.length) = ready(j);
    p.hash = ItemsetMap::hashOf(p.items, p.length);
    map.prefetchCell(p.hash);
  };
  for (int j = 0; j < std::min(n, kCellAhead); ++j) start(j);
  for (int j = 0; j < n; ++j) {
    if (j + kCellAhead < n) start(j + kCellAhead);
    if (j + kEntryAhead < n) map.prefetchEntry(ring[(j + kEntryAhead) % kRing].hash);
    const Pending& p = ring[j % kRing];
    visit(j, p.items, p.length, p.hash);
  }
}
// Merges the first n records of window row `row` of a size into map (addWindowRecord), sorting
// the items of each in place first as ans_addEntry does; with links, each record is added to
// them, in merge order. REQUIRES: records holds n records.
void mergeWindowRecords(ItemsetMap& map, ItemsetArray& records, int n, int row, int missBound,
                        MergeLinks* links = nullptr);
// The map every merge of bucket mining and of the final answer works in, one at a time: reused
// merge after merge, its storage grows to the largest merge and is not returned.
ItemsetMap& mergeScratchMap();
// The window's part of a merge of size index s: empties map (keeping room for extra more
// entries) and merges the retained records of rows firstRow .. endRow - 1 in ascending order,
// missBounds[r] being row r's miss bound. With links, they are emptied and receive every record
// merged, rows ascending, each row's records in order.
void mergeWindowRows(ItemsetMap& map, Window& window, const EntryCounts& entryCounts, int s,
                     int firstRow, int endRow, const std::vector<int>& missBounds,
                     std::size_t extra = 0, MergeLinks* links = nullptr);
// kthLargestMin over the positive mins of a merge: the support of every entry of map whose
// support is positive, and the values of largest. largest holds the largest values offered of
// some others (offerLargest, at most max(K, 1) of them), so that the K-th largest is that of
// every value offered; it is offered the map's values in turn. Sets f1.
int kthLargestMinOf(const ItemsetMap& map, std::vector<int>& largest, int K);

}  // namespace varnel
