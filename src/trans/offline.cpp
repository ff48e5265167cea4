// Offline analysis of a stream held in memory: loading, per-bucket frequent items and their
// distribution over buckets. Nothing on the program's main run calls these.
#include <algorithm>
#include <cstdio>

#include "trans.h"

namespace varnel {

// Loads transactions, counts single items in equal runs of them called buckets, and summarises in
// how many buckets each frequent item turns up. readData passes over noOfSkip transactions, then
// reads n more, or none when n is zero or negative. divideData turns them into one record list per
// bucket plus recordCounts, and analyzeBucket needs both to build its table and fractions.
// getSatisfyResultNew stands apart from that chain and filters a candidate table into itemset
// records.
std::vector<Transaction> readData(const std::string& path, int n) {
  TransactionReader reader;
  if (!reader.open(path, numItem)) failFileCannotBeOpened(path);
  for (int i = 0; i < noOfSkip; ++i) reader.skip();
  std::vector<Transaction> transactions(n > 0 ? n : 0);
  for (Transaction& t : transactions) t.length = reader.next(t.items);
  return transactions;
}

std::vector<ItemsetArray> divideData(const std::vector<Transaction>& transactions, int n,
                                     int numItems, int buckets, int minCount,
                                     std::vector<int>& recordCounts, int& belowMin) {
  if (buckets <= 0) {
    recordCounts.clear();
    return {};
  }
  if (n > static_cast<int>(transactions.size())) n = static_cast<int>(transactions.size());
  // Integer division drops the remainder: with n = 10 and 3 buckets, each gets 3 transactions and
  // transaction 9 is never counted.
  const int perBucket = n / buckets;
  std::vector<int> counts(numItems > 0 ? numItems : 0);
  std::vector<ItemsetArray> results(buckets);
  recordCounts.assign(buckets, 0);
  for (int b = 0; b < buckets; ++b) {
    std::fill(counts.begin(), counts.end(), 0);
    for (int t = b * perBucket; t < (b + 1) * perBucket; ++t) {
      for (int item : transactions[t].items) {
        // Items outside 0 .. numItems - 1 have no counter; the reader never yields them when
        // numItems is the configured item count.
        if (item >= 0 && item < numItems) ++counts[item];
      }
    }
    int qualifying = 0;
    for (int c : counts) {
      // A minCount of 0 or less lets items that do not occur in the bucket qualify with support 0.
      if (c >= minCount) {
        ++qualifying;
      } else {
        // Adds to the caller's value without resetting it; an item below minCount in two buckets
        // counts twice.
        ++belowMin;
      }
    }
    recordCounts[b] = qualifying;
    std::printf("   Bucket %d: no. of entries : %d\n", b, qualifying);
    ItemsetArray& records = results[b];
    records.reserve(qualifying);
    for (int item = 0; item < numItems; ++item) {
      if (counts[item] < minCount) continue;
      Itemset& record = records.emplace_back();
      record.length = 1;
      record.items.push_back(item);
      record.support = counts[item];
    }
  }
  return results;
}

// Groups items by k, the number of buckets that list them. Row k of the table holds the average
// support per listing in its first k cells; the rest stays 0.
std::vector<std::vector<int>> analyzeBucket(const std::vector<ItemsetArray>& results, int buckets,
                                            int numItems, const std::vector<int>& recordCounts,
                                            int extra, std::vector<double>& fractions) {
  const int b = buckets > 0 ? buckets : 0;
  std::vector<std::vector<int>> table(b + 1, std::vector<int>(b, 0));
  const std::size_t items = numItems > 0 ? numItems : 0;
  // Buckets are counted once per item even if a bucket lists the item twice, so an appearance
  // count never exceeds the number of buckets.
  std::vector<int> appearances(items, 0);
  std::vector<int> lastBucket(items, -1);
  std::vector<long long> supportSums(items, 0);
  for (int bucket = 0; bucket < b; ++bucket) {
    for (int r = 0; r < recordCounts[bucket]; ++r) {
      const Itemset& record = results[bucket][r];
      const int item = record.items[0];
      if (item < 0 || item >= numItems) continue;
      if (lastBucket[item] != bucket) ++appearances[item];
      lastBucket[item] = bucket;
      supportSums[item] += record.support;
    }
  }
  std::vector<long long> histogram(b + 1, 0);
  std::vector<long long> histogramSupport(b + 1, 0);
  for (std::size_t item = 0; item < appearances.size(); ++item) {
    ++histogram[appearances[item]];
    histogramSupport[appearances[item]] += supportSums[item];
  }
  // extra takes the place of histogram[0]. With extra = 2 and histogram 3 and 5 for k = 1 and 2,
  // total is 10 and the fractions are 0.2, 0.3 and 0.5.
  double total = extra;
  for (int k = 1; k <= b; ++k) total += static_cast<double>(histogram[k]);
  fractions.assign(b + 1, 0.0);
  if (total != 0) {
    fractions[0] = extra / total;
    for (int k = 1; k <= b; ++k) fractions[k] = static_cast<double>(histogram[k]) / total;
  }
  for (int k = 1; k <= b; ++k) {
    if (histogram[k] == 0) continue;
    // Both divisions truncate: two items with k = 2 and supports summing to 27 give 27 / 2 = 13,
    // then 13 / 2 = 6.
    const int value = static_cast<int>(histogramSupport[k] / histogram[k] / k);
    for (int cell = 0; cell < k; ++cell) table[k][cell] = value;
  }
  return table;
}

// Walks the slots twice with the same test, first to size the result and then to copy, so count
// equals the number of records returned.
ItemsetArray getSatisfyResultNew(const CandidateTable& table, int slots, int bound, int& count) {
  auto qualifies = [bound](const AnsEntry& entry) {
    return entry.max >= bound && entry.newSupport != 0;
  };
  const int walked = std::min(slots, table.noOfSlots());
  count = 0;
  for (int i = 0; i < walked; ++i) {
    for (const AnsEntry& entry : table.slot(i).entries) count += qualifies(entry) ? 1 : 0;
  }
  ItemsetArray records;
  records.reserve(count);
  for (int i = 0; i < walked; ++i) {
    for (const AnsEntry& entry : table.slot(i).entries) {
      if (!qualifies(entry)) continue;
      Itemset& record = records.emplace_back();
      record.length = entry.length;
      record.items = entry.items;
      record.support = entry.newSupport;
    }
  }
  return records;
}

}  // namespace varnel
