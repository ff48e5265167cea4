// Appending a record to a per-size result array.
#include "trans.h"

namespace varnel {

void addEntry(ItemsetArray& array, int n, const int* items, int length, int support) {
  // The array holds exactly its n records, so an append is a push_back: amortised growth gives
  // the same records in the same order as growing by one element at a time.
  array.resize(n);
  Itemset& record = array.emplace_back();
  record.length = length;
  record.items.assign(items, items + length);
  record.support = support;
}

}  // namespace varnel
