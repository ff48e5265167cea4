// The stream miner: the bucket window, candidate tables with support bounds, the selection
// rules, bucket mining, the final answer, the stream pipeline and its reports.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fptN20.h"

namespace varnel {

// One itemset of the final answer, with bounds on its support over the window.
struct BoundedItemset {
  int length = 0;
  std::vector<int> items;  // ascending
  int min = 0;
  int max = 0;
};
// Per size index, the answer's records (entry s holds counts[s] records).
using Answer = std::vector<std::vector<BoundedItemset>>;

// The window: noOfBucket rows, oldest first, each a per-size reference array laid out like a
// bucket summary. Row r, size s retains the first noOfEntry[r][s] records of its array.
// INVARIANT: every row at or beyond the filled count has all noOfEntry cells 0.
using Window = std::vector<SizeResults>;
using EntryCounts = std::vector<std::vector<int>>;

extern Window windowResults;
extern EntryCounts noOfEntry;
extern int memoryUsage;  // records retained in the window at the end of the run
extern int f1;           // largest min seen by the latest find_Kmin

// Puts the stream miner's globals back to their start-of-program state.
void resetStreamState();

// Appends a record (length, a copy of items[0 .. length-1], support) to array, which holds n
// records.
void addEntry(ItemsetArray& array, int n, const int* items, int length, int support);

// ---- Bucket window ----
// Admits a new summary: into row filled while the window is not full, otherwise shifting the
// rows up and releasing the evicted oldest summary. The summary's arrays move into the window.
// REQUIRES: 0 <= filled <= rows.
void switchBucket(Window& window, int filled, int rows, SizeResults& summary,
                  const std::vector<int>& counts, int sizes, EntryCounts& noOfEntry);
// Releases one summary (every array of a size whose count is not 0).
void freeBucket(SizeResults& summary, const std::vector<int>& counts, int sizes);
// Sum of noOfEntry[r][s] over r < rows and s < sizes.
int evaluateNoOfEntryBucket(const Window& window, int rows, int sizes,
                            const EntryCounts& noOfEntry);
// Debug walk over a summary; writes nothing.
void printBucket(FILE* out, const SizeResults& summary, const std::vector<int>& counts,
                 int sizes);

// ---- Bounds ----
// Prints "~~~~~~~~~~~~optimal rank:%d\n" and returns the optimal rank.
int findOptimalRank(int K, int r, double w, int T);

// ---- Bucket mining ----
// Mines transactions first .. last (inclusive) into a bucket summary; counts receives its
// per-size retained counts. With filled 0 the summary is the exact result for N = optimal rank;
// otherwise the bucket is mined against the window (findNewBucket).
SizeResults createNewBucket(const std::string& path, int first, int last, int topK, int expectedK,
                            const std::vector<double>& weights, Window& windowResults,
                            EntryCounts& noOfEntry, int filled, int noOfBucket,
                            std::vector<int>& counts, int bucketSize);
SizeResults findNewBucket(const std::string& path, int first, int last, Window& windowResults,
                          int filled, int noOfBucket, EntryCounts& noOfEntry, int topK,
                          int expectedK, const std::vector<double>& weights,
                          std::vector<int>& counts, int bucketSize);

// ---- Final answer ----
// The approximate top-K answer over rows 0 .. filled - 1; counts receives its per-size counts.
Answer findItemset(Window& windowResults, int filled, EntryCounts& noOfEntry, int topK,
                   int expectedK, std::vector<int>& counts);

// ---- Pipeline and reports ----
// The whole stream experiment; counts (expectedK entries) receives the answer counts.
Answer processData(const std::string& path, int noOfTrans, int noOfItem, int noOfBucket,
                   int bucketSize, int curBucketNo, int topK, int expectedK,
                   const std::vector<double>& weights, std::vector<int>& counts);
// Writes the answer to standard output, to mirror and to count.txt.
void printTopOutput(FILE* mirror, const Answer& answer, const std::vector<int>& counts,
                    int sizes);

}  // namespace varnel

namespace varnel {

// ---- Offline analysis (outside the main run) ----

// One transaction of an in-memory stream, items in file order.
struct Transaction {
  int length = 0;
  std::vector<int> items;
};

// Loads n transactions of the file at path (after skipping noOfSkip), in file order, through the
// transaction reader (items checked against numItem). An unopenable file ends the run with
// "File %s cannot be opened!\n"; a bad or short file with the reader's "Invalid data file" line.
std::vector<Transaction> readData(const std::string& path, int n);

// Cuts the first buckets × (n / buckets) transactions into buckets and returns, per bucket, the
// items (0 .. numItems - 1) listed at least minCount times there, ascending, each as a size-1
// Itemset with its count. recordCounts (resized to buckets) receives the number of records per
// bucket; belowMin is added 1 for every item below the minimum in every bucket. Prints
// "   Bucket %d: no. of entries : %d\n" per bucket.
std::vector<ItemsetArray> divideData(const std::vector<Transaction>& transactions, int n,
                                     int numItems, int buckets, int minCount,
                                     std::vector<int>& recordCounts, int& belowMin);

// The distribution of items over the number of buckets in which they are frequent. fractions
// (resized to buckets + 1): entry 0 is extra / total, entry k the share of items frequent in
// exactly k buckets, total being extra plus the items frequent in at least one bucket (all 0
// when total is 0). Returns buckets + 1 rows of buckets cells: the first k cells of row k hold
// the mean per-bucket support of the items frequent in exactly k buckets (their supports summed,
// divided by their number and by k, truncated; 0 without such items); everything else is 0.
std::vector<std::vector<int>> analyzeBucket(const std::vector<ItemsetArray>& results, int buckets,
                                            int numItems, const std::vector<int>& recordCounts,
                                            int extra, std::vector<double>& fractions);

}  // namespace varnel
