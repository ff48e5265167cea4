// The subset caps of the final answer: an itemset's upper bound in a bucket that does not keep
// it, lowered to what its subsets show there. Only src/trans and its tests use it.
#pragma once

#include <cstdint>
#include <vector>

#include "itemset_map.h"
#include "trans.h"

namespace varnel {

// Support is anti-monotone: every transaction of a bucket that holds X holds each subset of X. So
// for an itemset X of size s >= 2 that window row r does not keep,
//   cap_r(X) = min(row r's miss bound of size s, b_r(Y) for every Y = X less one item),
//   b_r(Y)   = Y's kept support in row r when the row keeps Y (among its retained records of
//              Y's size), otherwise cap_r(Y); for a single item, its kept support or row r's miss
//              bound of size 1,
// is at least X's support in bucket r: a kept support is the bucket's exact support and a miss
// bound is an upper bound. It is never above the miss bound that the plain bound adds.
// Each cap is worked out once per row and itemset (memo); subsets are looked up in a per-row
// index of the kept records, built for a row and size on its first lookup. The window itself is
// left as it is, but for its retained records' items, which are sorted in place as every merge
// sorts them.
class SubsetCaps {
 public:
  // Over rows 0 .. filled - 1 of the window; missBounds[s][r] is row r's miss bound of size
  // index s (missBoundsOf), for every size index that is looked up.
  // REQUIRES: window and entryCounts outlive this and do not change while it lives, but for
  // the sorting of the items.
  SubsetCaps(Window& window, const EntryCounts& entryCounts, int filled,
             std::vector<std::vector<int>> missBounds);

  // The support row r keeps of the itemset items[0 .. length - 1] (ascending, of hash h), or -1
  // when the row keeps no record of it.
  int keptSupport(int r, const int* items, int length, std::uint64_t h);
  // cap_r of the itemset items[0 .. length - 1] (ascending, of hash h); for a single item, row
  // r's miss bound of size 1.
  int cap(int r, const int* items, int length, std::uint64_t h);
  // The upper bound of an itemset of at least two items (ascending) whose retained records sum
  // to support over the window: support + cap_r of it for every row r that does not keep it.
  int max(const int* items, int length, int support);

 private:
  struct RowIndex {
    bool built = false;
    std::vector<std::uint64_t> cells;  // (hash high 32 bits << 32) | (record + 1); 0 free
  };
  struct Memo {
    ItemsetMap itemsets;
    std::vector<int> caps;  // [entry * filled + row], -1 until worked out
  };

  RowIndex& indexOf(int r, int s);

  Window& window_;
  const EntryCounts& entryCounts_;
  int filled_;
  std::vector<std::vector<int>> missBounds_;
  std::vector<RowIndex> indices_;         // [r * sizes + s]
  std::vector<Memo> memos_;               // per size index
  std::vector<std::vector<int>> subset_;  // per size index, room for a subset of that size
};

}  // namespace varnel
