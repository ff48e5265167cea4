// Bucket mining: the first bucket whole, every later one against the window.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "trans.h"

namespace varnel {

namespace {

// What a summary keeps of a size's list: its first count records. Records beyond the count are
// never read again, but for the first one when nothing is retained of a non-empty list (sound
// results only): its support is the bucket's miss bound for the size.
ItemsetArray retained(ItemsetArray records, int count) {
  records.resize(count == 0 && !legacy && !records.empty() ? 1 : static_cast<std::size_t>(count));
  records.shrink_to_fit();
  return records;
}

// The exact miner is asked for this many itemsets per size for every rank the selection may
// look at, so that the store-more step has records to extend over.
constexpr std::int64_t kRequestPerRank = 100;

int clampToInt(std::int64_t x) { return static_cast<int>(std::min<std::int64_t>(x, INT_MAX)); }

int optimalRankOf(int topK, int noOfBucket, const std::vector<double>& weights, int bucketSize) {
  return findOptimalRank(topK, noOfBucket, weights[0],
                         clampToInt(std::int64_t{noOfBucket} * bucketSize));
}

}  // namespace

SizeResults createNewBucket(const std::string& path, int first, int last, int topK, int expectedK,
                            const std::vector<double>& weights, Window& windowResults,
                            EntryCounts& noOfEntry, int filled, int noOfBucket,
                            std::vector<int>& counts, int bucketSize) {
  if (filled == 0) {
    const int optimalRank = optimalRankOf(topK, noOfBucket, weights, bucketSize);
    counts.assign(expectedK, 0);
    return processZEPO(path, first, last - first + 1, optimalRank, expectedK, counts);
  }
  return findNewBucket(path, first, last, windowResults, filled, noOfBucket, noOfEntry, topK,
                       expectedK, weights, counts, bucketSize);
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
// - A rank's record (items, support = newSupport) is read from its entry after the whole list is
//   merged, as getSatisfyResultNewMemoryConstraint did; the entry holds the record's sorted items.
// - The exact miner is asked for the same N, so its lists and everything it prints are the same.
// Why the whole list is still mined and merged: the miner prints statistics of its run
// (headerTableSize, numLarge[0], startHeader) that follow from N, so asking for fewer itemsets
// would change the output; and a record deep in the list still counts in find_Kmin, raising a
// window entry's min (possibly into the K largest) or adding a positive min of its own.
namespace {

ItemsetMap& scratchMap() {
  // Reused bucket after bucket: its storage grows to the largest bucket and is not returned.
  static ItemsetMap map;
  return map;
}

}  // namespace

SizeResults findNewBucket(const std::string& path, int first, int last, Window& windowResults,
                          int filled, int noOfBucket, EntryCounts& noOfEntry, int topK,
                          int expectedK, const std::vector<double>& weights,
                          std::vector<int>& counts, int bucketSize) {
  // Once the window is full, row 0 holds the bucket that leaves it when this one enters: it takes
  // no part in the candidates, the bounds or the sums.
  const int notFull = filled < noOfBucket ? 1 : 0;
  const int firstMerged = 1 - notFull;

  std::vector<std::vector<int>> missBounds(expectedK);
  for (int s = 0; s < expectedK; ++s) {
    missBounds[s] =
        missBoundsOf(windowResults, noOfEntry, static_cast<int>(windowResults.size()), s);
  }

  const int optimalRank = optimalRankOf(topK, noOfBucket, weights, bucketSize);
  // The product can exceed the int range for small epsilon; the miner caps the request at
  // numItem in any case.
  const int request = clampToInt(optimalRank * kRequestPerRank);
  counts.assign(expectedK, 0);
  SizeResults exact = processZEPO(path, first, last - first + 1, request, expectedK, counts);
  std::fprintf(debugFilePtr, "in findNewBucket\n");
  printBucket(debugFilePtr, exact, counts, expectedK);

  const std::vector<int> bucketCounts = counts;
  SizeResults summary(expectedK);
  ItemsetMap& merged = scratchMap();
  std::vector<std::size_t> rankEntry;
  std::vector<int> positiveMins;
  for (int s = 0; s < expectedK; ++s) {
    // With no merged row (a window of one bucket) the smallest miss bound stays 0.
    int smallestMissBound = firstMerged < filled ? missBounds[s][firstMerged] : 0;
    int missSum = 0;
    std::size_t windowRecords = 0;
    for (int r = firstMerged; r < filled; ++r) {
      missSum += missBounds[s][r];
      smallestMissBound = std::min(smallestMissBound, missBounds[s][r]);
      windowRecords += static_cast<std::size_t>(noOfEntry[r][s]);
    }

    const int n = bucketCounts[s];
    merged.reset(windowRecords + static_cast<std::size_t>(n));
    for (int r = firstMerged; r < filled; ++r) {
      mergeWindowRecords(merged, windowResults[r][s], noOfEntry[r][s], r, missBounds[s][r]);
    }
    rankEntry.resize(static_cast<std::size_t>(n));
    constexpr int kAhead = 8;  // as in mergeWindowRecords
    auto ready = [&](int j) {
      sortItemsOf(exact[s][j]);
      merged.prefetch(exact[s][j].items.data(), exact[s][j].length);
    };
    for (int j = 0; j < std::min(n, kAhead); ++j) ready(j);
    for (int j = 0; j < n; ++j) {
      if (j + kAhead < n) ready(j + kAhead);
      const Itemset& record = exact[s][j];
      const std::size_t e = merged.findOrAdd(record.items.data(), record.length);
      ItemsetMap::Entry& entry = merged.entry(e);
      entry.support += record.support;
      entry.newSupport = record.support;
      rankEntry[j] = e;
    }

    positiveMins.clear();
    for (std::size_t e = 0; e < merged.size(); ++e) {
      if (merged.entry(e).support > 0) positiveMins.push_back(merged.entry(e).support);
    }
    const int kthMin = kthLargestMin(positiveMins, topK);
    if (kthMin == -1) {
      counts[s] = 0;
      summary[s] = retained(std::move(exact[s]), 0);
      continue;
    }
    if (n == 0) continue;
    if (expectedK == 3) std::printf("hello\n");

    // getSatisfyResultNewMemoryConstraint: 1 + the last rank below min(optimalRank, n) whose
    // entry has max >= kthMin and a non-zero newSupport.
    counts[s] = 0;
    for (int r = std::min(optimalRank, n) - 1; r >= 0; --r) {
      const ItemsetMap::Entry& entry = merged.entry(rankEntry[r]);
      if (entry.support + missSum - entry.covered >= kthMin && entry.newSupport != 0) {
        counts[s] = r + 1;
        break;
      }
    }
    ItemsetArray records = std::move(exact[s]);
    for (int r = 0; r < n; ++r) records[r].support = merged.entry(rankEntry[r]).newSupport;
    int lastSupport = counts[s] > 0 ? records[counts[s] - 1].support : 0;
    doStoreMore(records, counts[s], topK, weights[s], n, smallestMissBound, missSum, lastSupport);
    summary[s] = retained(std::move(records), counts[s]);
  }
  return summary;
}

}  // namespace varnel
