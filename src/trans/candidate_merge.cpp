// Merging records into a candidate table: the lookup by itemset and the two insertion rules.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "trans.h"

namespace varnel {

// The sum is taken in 64 bits so that it cannot overflow.
int slotOfItems(const int* items, int length, int slots) {
  std::int64_t sum = 0;
  for (int i = 0; i < length; ++i) sum += items[i];
  const int slot = static_cast<int>(sum % slots);
  return slot < 0 ? slot + slots : slot;  // items are never negative; keep the index valid
}

namespace {

AnsEntry makeEntry(const int* items, int length, int support) {
  AnsEntry entry;
  entry.items.assign(items, items + length);
  entry.length = length;
  entry.support = support;
  return entry;
}

}  // namespace

void top_sortItemset(int* items, int n) {
  // Equal items are indistinguishable, so any ascending sort leaves the array as the exchange
  // sort would. Itemsets are mostly a few items long, and millions of them are sorted: those go
  // through an insertion sort in place, without the library sort's calls.
  constexpr int kInsertionUpTo = 8;
  if (n > kInsertionUpTo) {
    std::sort(items, items + n);
    return;
  }
  for (int i = 1; i < n; ++i) {
    const int item = items[i];
    int j = i;
    for (; j > 0 && items[j - 1] > item; --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

void addBucketNo(AnsEntry& entry, int bucketNo) {
  entry.bucketNo.push_back(bucketNo);
  entry.noOfBucketNo = static_cast<int>(entry.bucketNo.size());
}

void ans_addEntry(int bucketNo, int* items, int length, int support, CandidateTable& table,
                  int slots) {
  top_sortItemset(items, length);
  EntryPos pos = table.find(items, length);
  if (pos.slot < 0) {
    pos = table.append(slotOfItems(items, length, slots), makeEntry(items, length, 0));
  }
  AnsEntry& entry = table.entry(pos);
  entry.support += support;
  addBucketNo(entry, bucketNo);
}

EntryPos ans_addEntryNew(int bucketNo, int* items, int length, int support, CandidateTable& table,
                         int slots, int missSum, int rank) {
  top_sortItemset(items, length);
  EntryPos pos = table.find(items, length);
  if (pos.slot >= 0) {
    AnsEntry& entry = table.entry(pos);
    entry.support += support;
    entry.min += support;
    entry.max += support;
    entry.newSupport = support;
    entry.rank = rank;
    addBucketNo(entry, bucketNo);
    return pos;
  }
  AnsEntry fresh = makeEntry(items, length, support);
  fresh.min = support;
  fresh.max = support + missSum;
  fresh.newSupport = support;
  fresh.rank = rank;
  addBucketNo(fresh, bucketNo);
  return table.append(slotOfItems(items, length, slots), std::move(fresh));
}

}  // namespace varnel
