// What a size keeps: the final answer's qualifying candidates, and the retained prefix of a new
// bucket's ranked results.
#include <algorithm>

#include "trans.h"

namespace varnel {

std::vector<BoundedItemset> getSatisfyResult(const CandidateTable& table, int slots, int bound,
                                             int& count) {
  std::vector<BoundedItemset> result;
  for (int i = 0; i < slots; ++i) {
    for (const AnsEntry& entry : table.slot(i).entries) {
      if (entry.max < bound) continue;
      BoundedItemset& record = result.emplace_back();
      record.length = entry.length;
      record.items = entry.items;
      record.min = entry.min;
      record.max = entry.max;
    }
  }
  count = static_cast<int>(result.size());
  return result;
}

ItemsetArray getSatisfyResultNewMemoryConstraint(const CandidateTable& table, int bound,
                                                 const RankTable& rankTable, int optimalRank, int n,
                                                 int& count) {
  count = 0;
  for (int r = std::min(optimalRank, n) - 1; r >= 0; --r) {
    const EntryPos pos = rankTable[r];
    if (pos.slot < 0) continue;
    const AnsEntry& entry = table.entry(pos);
    if (entry.max >= bound && entry.newSupport != 0) {
      count = r + 1;  // every rank before it is retained too, qualifying or not
      break;
    }
  }

  // All n records, also when nothing qualifies: the store-more step may still lengthen the
  // prefix from count 0.
  ItemsetArray records(n);
  for (int r = 0; r < n; ++r) {
    const AnsEntry& entry = table.entry(rankTable[r]);
    records[r].length = entry.length;
    records[r].items = entry.items;
    records[r].support = entry.newSupport;
  }
  return records;
}

namespace {

// doStoreMore over the supports of the records: supportAt(r) is record r's.
template <typename SupportAt>
void storeMore(SupportAt supportAt, int& count, int K, double weight, int maxCount,
               int smallestMissBound, int missSum, int& last) {
  int e = calculateDeltaMax(smallestMissBound, missSum, last);
  const int B = calculateDeltaMaxBound(K, weight);
  if (count >= maxCount) return;
  while (e > B) {
    ++count;
    last = supportAt(count - 1);
    e = calculateDeltaMax(smallestMissBound, missSum, last);
    if (count >= maxCount) break;
  }
  if (count >= maxCount) return;
  while (count < maxCount && count - 1 >= 0 && supportAt(count) == supportAt(count - 1)) {
    ++count;
    last = supportAt(count - 1);
  }
}

}  // namespace

void doStoreMore(const ItemsetArray& records, int& count, int K, double weight, int maxCount,
                 int smallestMissBound, int missSum, int& last) {
  storeMore([&records](int r) { return records[r].support; }, count, K, weight, maxCount,
            smallestMissBound, missSum, last);
}

void doStoreMore(const int* supports, int& count, int K, double weight, int maxCount,
                 int smallestMissBound, int missSum, int& last) {
  storeMore([supports](int r) { return supports[r]; }, count, K, weight, maxCount,
            smallestMissBound, missSum, last);
}

}  // namespace varnel
