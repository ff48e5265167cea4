// Bucket mining: the first bucket whole, every later one against the window.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "trans.h"

namespace varnel {

namespace {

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

SizeResults findNewBucket(const std::string& path, int first, int last, Window& windowResults,
                          int filled, int noOfBucket, EntryCounts& noOfEntry, int topK,
                          int expectedK, const std::vector<double>& weights,
                          std::vector<int>& counts, int bucketSize) {
  // Once the window is full, row 0 holds the bucket that leaves it when this one enters: it takes
  // no part in the candidates, the bounds or the sums.
  const int notFull = filled < noOfBucket ? 1 : 0;
  const int firstMerged = 1 - notFull;

  std::vector<CandidateTable> tables;
  tables.reserve(expectedK);
  for (int s = 0; s < expectedK; ++s) tables.push_back(allocateHash(noOfSlot));

  for (int r = firstMerged; r < filled; ++r) {
    for (int s = 0; s < expectedK; ++s) {
      for (int k = 0; k < noOfEntry[r][s]; ++k) {
        Itemset& record = windowResults[r][s][k];
        ans_addEntry(r, record.items.data(), record.length, record.support, tables[s], noOfSlot);
      }
    }
  }

  std::vector<std::vector<int>> missBounds(expectedK);
  for (int s = 0; s < expectedK; ++s) {
    missBounds[s] =
        missBoundsOf(windowResults, noOfEntry, static_cast<int>(windowResults.size()), s);
    findMinMaxNew(tables[s], noOfSlot, filled, missBounds[s], notFull);
  }

  const int optimalRank = optimalRankOf(topK, noOfBucket, weights, bucketSize);
  // The product can exceed the int range for small epsilon; the miner caps the request at
  // numItem in any case.
  const int request = clampToInt(optimalRank * kRequestPerRank);
  counts.assign(expectedK, 0);
  SizeResults exact = processZEPO(path, first, last - first + 1, request, expectedK, counts);
  std::fprintf(debugFilePtr, "in findNewBucket\n");
  printBucket(debugFilePtr, exact, counts, expectedK);

  std::vector<int> smallestMissBound(expectedK, 0);
  std::vector<int> missSum(expectedK, 0);
  std::vector<RankTable> rankTables(expectedK);
  for (int s = 0; s < expectedK; ++s) {
    // With no merged row (a window of one bucket) the smallest miss bound stays 0.
    if (firstMerged < filled) smallestMissBound[s] = missBounds[s][firstMerged];
    for (int r = firstMerged; r < filled; ++r) {
      missSum[s] += missBounds[s][r];
      smallestMissBound[s] = std::min(smallestMissBound[s], missBounds[s][r]);
    }
    if (counts[s] == 0) continue;
    rankTables[s].resize(counts[s]);
    for (int j = 0; j < counts[s]; ++j) {
      Itemset& record = exact[s][j];
      rankTables[s][j] = ans_addEntryNew(filled, record.items.data(), record.length, record.support,
                                         tables[s], noOfSlot, missSum[s], j);
    }
  }

  const std::vector<int> bucketCounts = counts;
  SizeResults summary(expectedK);
  for (int s = 0; s < expectedK; ++s) {
    const int kthMin = find_Kmin(tables[s], noOfSlot, topK);
    if (kthMin == -1) {
      counts[s] = 0;
      if (!legacy && bucketCounts[s] > 0) summary[s].push_back(exact[s][0]);  // the miss bound
      continue;
    }
    if (bucketCounts[s] == 0) continue;
    if (expectedK == 3) std::printf("hello\n");
    ItemsetArray records = getSatisfyResultNewMemoryConstraint(
        tables[s], kthMin, rankTables[s], optimalRank, bucketCounts[s], counts[s]);
    int lastSupport = counts[s] > 0 ? records[counts[s] - 1].support : 0;
    doStoreMore(records, counts[s], topK, weights[s], bucketCounts[s], smallestMissBound[s],
                missSum[s], lastSupport);
    // Records beyond the final count are never read again, but for the first one when nothing is
    // retained: its support is the bucket's miss bound for the size.
    records.resize(counts[s] == 0 && !legacy ? 1 : counts[s]);
    records.shrink_to_fit();
    summary[s] = std::move(records);
  }

  for (int s = 0; s < expectedK; ++s) freeHash(noOfSlot, tables[s]);
  return summary;
}

}  // namespace varnel
