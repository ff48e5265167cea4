// Bucket mining: the first bucket whole, every later one against the window.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "itemset_map.h"
#include "trans.h"

namespace varnel {

namespace {

// What a summary keeps of a size's list: its first count records. Records beyond the count are
// never read again, but for the first one when nothing is retained of a non-empty list (sound
// results only): its support is the bucket's miss bound for the size.
// spare is the storage of the size's records in the summary that leaves the window: it holds the
// new ones when it is no more than twice what they need (and is released otherwise), so that a
// summary of millions of records does not take fresh pages bucket after bucket.
ItemsetArray retained(const FlatList& list, int count, ItemsetArray& spare) {
  const int kept = count == 0 && !legacy && list.count() > 0 ? 1 : count;
  ItemsetArray records;
  const std::size_t needed = static_cast<std::size_t>(kept);
  if (spare.capacity() >= needed && spare.capacity() / 2 <= needed) records.swap(spare);
  ItemsetArray().swap(spare);
  itemsetsInto(list, kept, records);
  return records;
}

// Per size, the storage of the records of the summary that leaves the window (see retained).
std::vector<ItemsetArray>& leavingRecords() {
  static std::vector<ItemsetArray> leaving;
  return leaving;
}

// The exact miner is asked for this many itemsets per size for every rank the selection may
// look at, so that the store-more step has records to extend over.
constexpr std::int64_t kRequestPerRank = 100;

int clampToInt(std::int64_t x) { return static_cast<int>(std::min<std::int64_t>(x, INT_MAX)); }

int optimalRankOf(int k, int rows, const std::vector<double>& weights, int transPerBucket) {
  return findOptimalRank(k, rows, weights[0], clampToInt(std::int64_t{rows} * transPerBucket));
}

}  // namespace

SizeResults createNewBucket(const std::string& path, int first, int last, int k, int sizes,
                            const std::vector<double>& weights, Window& window,
                            EntryCounts& entryCounts, int filled, int rows,
                            std::vector<int>& counts, int transPerBucket, std::vector<int>* floors,
                            const EntryCounts* entryFloors) {
  return createNewBucket(path, TransactionSource::fileRange(first, last - first + 1), k, sizes,
                         weights, window, entryCounts, filled, rows, counts, transPerBucket, floors,
                         entryFloors);
}

SizeResults createNewBucket(const std::string& path, const TransactionSource& source, int k,
                            int sizes, const std::vector<double>& weights, Window& window,
                            EntryCounts& entryCounts, int filled, int rows,
                            std::vector<int>& counts, int transPerBucket, std::vector<int>* floors,
                            const EntryCounts* entryFloors) {
  if (filled == 0) {
    const int optimalRank = optimalRankOf(k, rows, weights, transPerBucket);
    counts.assign(sizes, 0);
    FlatResults flat;
    processZEPOLists(path, source, optimalRank, sizes, counts, flat, RunKind::kBucket);
    if (floors != nullptr) *floors = flat.floors;
    return sizeResultsOf(flat);
  }
  return findNewBucket(path, source, window, filled, rows, entryCounts, k, sizes, weights, counts,
                       transPerBucket, floors, entryFloors);
}

// The merge of one size, as the candidate tables did it (ans_addEntry for every retained window
// record, findMinMaxNew, ans_addEntryNew for every record of the new list, find_Kmin,
// getSatisfyResultNewMemoryConstraint), with the same results from less work:
// - A table entry's bounds need only its support sum and which rows it has records from: with
//   rows merged in ascending order, covered (the miss bounds of its distinct rows) gives
//   findMinMaxNew's max as support + missSum - covered, min as support. ans_addEntryNew adds a
//   record's support to support, min and max alike, so after the whole list
//   min = support and max = support + missSum - covered still hold (a new entry has covered 0:
//   max = support + missSum).
// - Nothing after the merge depends on slot or entry order: find_Kmin takes the K-th largest of
//   the positive mins as a multiset, the selection reads entries by rank, the table is then
//   released. So the entries need no slots.
// - A list holds each itemset once unless a transaction of the bucket lists an item twice. Then
//   a record of the new list that no window record shares stays out of the map: its entry would
//   have min = its support, max = its support + missSum and newSupport = its support, and of all
//   such mins only the K largest can be among the K largest of every positive min. When an item
//   is listed twice, every record goes into the map as before, and each rank reads the
//   newSupport of its entry: the support of the latest record of its itemset. Otherwise a rank's
//   newSupport is its own record's support, so the map's entries need not keep it.
// - A rank's record (items, support = newSupport) is read after the whole list is merged, as
//   getSatisfyResultNewMemoryConstraint did, and holds its items sorted.
// - The exact miner is asked for the same N, so its lists and everything it prints are the same.
// Why the whole list is still mined: the miner prints statistics of its run (numLarge[0]) that
// follow from N; a record deep in the list still counts in find_Kmin, raising a window entry's
// min (possibly into the K largest) or adding a positive min of its own. With sound results a
// list is {X : sup(X) >= t} in the canonical order, so a shorter list would give the same first
// ranks; but its floor, and whether a window candidate deeper down belongs to it, follow from the
// size's N-th support, which only the whole list tells. As first described, the order of records
// of equal support follows the order in which the miner found them, which depends on how far its
// thresholds rose, so the first ranks of a shorter list can name other itemsets.

SizeResults findNewBucket(const std::string& path, int first, int last, Window& window, int filled,
                          int rows, EntryCounts& entryCounts, int k, int sizes,
                          const std::vector<double>& weights, std::vector<int>& counts,
                          int transPerBucket, std::vector<int>* floors,
                          const EntryCounts* entryFloors) {
  return findNewBucket(path, TransactionSource::fileRange(first, last - first + 1), window, filled,
                       rows, entryCounts, k, sizes, weights, counts, transPerBucket, floors,
                       entryFloors);
}

SizeResults findNewBucket(const std::string& path, const TransactionSource& source, Window& window,
                          int filled, int rows, EntryCounts& entryCounts, int k, int sizes,
                          const std::vector<double>& weights, std::vector<int>& counts,
                          int transPerBucket, std::vector<int>* floors,
                          const EntryCounts* entryFloors) {
  // Once the window is full, row 0 holds the bucket that leaves it when this one enters: it takes
  // no part in the candidates, the bounds or the sums.
  const int notFull = filled < rows ? 1 : 0;
  const int firstMerged = 1 - notFull;

  std::vector<std::vector<int>> missBounds(sizes);
  for (int s = 0; s < sizes; ++s) {
    missBounds[s] =
        missBoundsOf(window, entryCounts, static_cast<int>(window.size()), s, entryFloors);
  }

  const int optimalRank = optimalRankOf(k, rows, weights, transPerBucket);
  // The product can exceed the int range for small epsilon; the miner caps the request at
  // numItem in any case.
  const int request = clampToInt(optimalRank * kRequestPerRank);
  counts.assign(sizes, 0);
  // Reused bucket after bucket, as the merge map is.
  static FlatResults exact;
  processZEPOLists(path, source, request, sizes, counts, exact, RunKind::kBucket);
  if (floors != nullptr) *floors = exact.floors;
  reportf(debugFilePtr, "in findNewBucket\n");
  // printBucket would list the bucket here; its listing is switched off.
  const bool everyRecordInMap = exact.itemListedTwice;

  // Row 0 took no part beyond its miss bounds: its records are not read again, and their storage
  // can hold the new summary's.
  std::vector<ItemsetArray>& leaving = leavingRecords();
  leaving.resize(static_cast<std::size_t>(sizes));
  if (firstMerged == 1) {
    for (int s = 0; s < sizes && s < static_cast<int>(window[0].size()); ++s) {
      leaving[s].swap(window[0][s]);
    }
  }

  const std::vector<int> bucketCounts = counts;
  SizeResults summary(sizes);
  ItemsetMap& merged = mergeScratchMap();
  std::vector<std::size_t> rankEntry;
  std::vector<int> largestNew;
  std::vector<int> latestSupport;
  for (int s = 0; s < sizes; ++s) {
    // With no merged row (a window of one bucket) the smallest miss bound stays 0.
    int smallestMissBound = firstMerged < filled ? missBounds[s][firstMerged] : 0;
    int missSum = 0;
    for (int r = firstMerged; r < filled; ++r) {
      missSum += missBounds[s][r];
      smallestMissBound = std::min(smallestMissBound, missBounds[s][r]);
    }

    FlatList& list = exact.sizes[s];
    const int n = bucketCounts[s];
    const int size = list.size;
    mergeWindowRows(merged, window, entryCounts, s, firstMerged, filled, missBounds[s],
                    everyRecordInMap ? static_cast<std::size_t>(n) : 0);
    // The selection reads the ranks below min(optimalRank, n); with every record in the map,
    // every rank's support is read back from its entry.
    const int ranked = std::max(0, std::min(optimalRank, n));
    rankEntry.assign(static_cast<std::size_t>(everyRecordInMap ? n : ranked), ItemsetMap::kNone);
    // The largest supports of the new records outside the map: only those can be among the k
    // largest positive mins.
    const std::size_t keptNew = static_cast<std::size_t>(std::max(k, 1));
    largestNew.clear();
    mergeInOrder(
        merged, n,
        [&list, size, n](int j) {
          // A record's items may lie anywhere in a large list: they are fetched further ahead
          // than the map's cells.
          constexpr int kItemsAhead = 16;
          if (!list.order.empty() && j + kItemsAhead < n) {
            __builtin_prefetch(list.itemsOf(j + kItemsAhead));
          }
          int* items = list.itemsOf(j);
          if (!std::is_sorted(items, items + size)) top_sortItemset(items, size);
          return std::pair<const int*, int>(items, size);
        },
        [&](int j, const int* items, int length, std::uint64_t h) {
          const int support = list.supports[j];
          const std::size_t e =
              everyRecordInMap ? merged.findOrAdd(items, length, h) : merged.find(items, length, h);
          if (e == ItemsetMap::kNone) {
            offerLargest(largestNew, keptNew, support);
            return;
          }
          ItemsetMap::Entry& entry = merged.entry(e);
          entry.support += support;
          if (static_cast<std::size_t>(j) < rankEntry.size()) rankEntry[j] = e;
        });

    const int kthMin = kthLargestMinOf(merged, largestNew, k);
    if (kthMin == -1) {
      counts[s] = 0;
      summary[s] = retained(list, 0, leaving[s]);
      continue;
    }
    if (n == 0) continue;
    if (sizes == 3) reportf(reportOut, "hello\n");

    if (everyRecordInMap) {
      // An itemset named twice reads, at each of its ranks, the support of its latest record.
      latestSupport.resize(merged.size());
      for (int r = 0; r < n; ++r) latestSupport[rankEntry[r]] = list.supports[r];
      for (int r = 0; r < n; ++r) list.supports[r] = latestSupport[rankEntry[r]];
    }
    // getSatisfyResultNewMemoryConstraint: 1 + the last rank below min(optimalRank, n) whose
    // entry has max >= kthMin and a non-zero newSupport. A rank's newSupport is its record's
    // support (its latest record's, read back above, when an itemset is named twice); a record
    // outside the map has max = support + missSum.
    counts[s] = 0;
    for (int r = ranked - 1; r >= 0; --r) {
      int max = list.supports[r] + missSum;
      const int newSupport = list.supports[r];
      if (rankEntry[r] != ItemsetMap::kNone) {
        const ItemsetMap::Entry& entry = merged.entry(rankEntry[r]);
        max = entry.support + missSum - entry.covered;
      }
      if (max >= kthMin && newSupport != 0) {
        counts[s] = r + 1;
        break;
      }
    }
    int lastSupport = counts[s] > 0 ? list.supports[counts[s] - 1] : 0;
    doStoreMore(list.supports.data(), counts[s], k, weights[s], n, smallestMissBound, missSum,
                lastSupport);
    summary[s] = retained(list, counts[s], leaving[s]);
  }
  for (ItemsetArray& records : leaving) ItemsetArray().swap(records);  // of sizes that kept none
  return summary;
}

}  // namespace varnel
