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
// Every kept support of a row is above the row's miss bound of its size (missBoundOf: the last
// kept support - 1, or the list's floor, below every support the list holds); a pair's cap relies
// on it to skip the lookup of a subset that cannot lower it.
// The caps are worked out on the final answer's own merge: each size's map stays until the answer
// is done, with every itemset's records by row (MergeLinks), so that the rows keeping a candidate
// are read off its entry and a subset's kept supports come from one lookup in the map of its size.
// A single item's bound is read from one table of every row's kept items, so a pair's cap takes
// two reads of it; a cap of three or more items is worked out once per row and itemset (a memo)
// when it is a subset's. The window itself is left as it is, but for its retained records' items,
// which are sorted in place as every merge sorts them.
class SubsetCaps {
 public:
  // Over rows 0 .. filled - 1 of the window; missBounds[s][r] is row r's miss bound of size
  // index s (missBoundsOf), one entry per size index.
  // REQUIRES: window and entryCounts outlive this and do not change while it lives, but for
  // the sorting of the items; one SubsetCaps at a time (the maps' storage is reused).
  SubsetCaps(Window& window, const EntryCounts& entryCounts, int filled,
             std::vector<std::vector<int>> missBounds);

  // Merges the retained records of size index s of rows 0 .. filled - 1 into that size's map and
  // returns it: the map mergeWindowRows gives. REQUIRES: sizes merged in ascending order, once.
  const ItemsetMap& merge(int s);
  // The max of entry e of the map of size index s >= 1 whose plain max (its support plus the miss
  // bound of every row without a record of it) is plainMax: each row without a record of it adds
  // its cap instead. Once the max is below atLeast, the rows left can only lower it further: then
  // some value below atLeast is returned.
  int max(int s, std::size_t e, int plainMax, int atLeast);

 private:
  // A size's merge, with each entry's records chained from its latest (rows descending).
  struct Level {
    ItemsetMap map;
    MergeLinks links;
  };
  static std::vector<Level>& levels();
  // The summed supports of entry e's records from row r in level, or -1 when it has none.
  static int supportInRow(const Level& level, std::size_t e, int r);
  // The support row r keeps of the itemset items[0 .. length - 1] (ascending, of hash h, of a
  // merged size), or -1 when the row keeps no record of it.
  int keptSupport(int r, const int* items, int length, std::uint64_t h);
  // The table of single items, every item's bounds in every row; once size 1 is merged.
  void buildSingles();
  // b_r of a single item for every row r (its kept support in row r, or the row's miss bound of
  // size 1), indexed by row.
  const int* singleRow(int item) const {
    const int at = item >= 0 && static_cast<std::size_t>(item) < singleAt_.size()
                       ? singleAt_[static_cast<std::size_t>(item)]
                       : -1;
    return at < 0 ? missBounds_[0].data()
                  : singleBounds_.data() + static_cast<std::size_t>(at) * filled_;
  }
  // cap_r of the itemset items[0 .. length - 1] (ascending, of hash h, two or more items, every
  // smaller size merged), worked out once per row (the memo of its size).
  int capOf(int r, const int* items, int length, std::uint64_t h);

  struct Memo {
    ItemsetMap itemsets;
    std::vector<int> caps;  // [entry * filled + row], -1 until worked out
  };

  Window& window_;
  const EntryCounts& entryCounts_;
  int filled_;
  std::vector<std::vector<int>> missBounds_;
  std::vector<Level>& levels_;
  // Single items: singleAt_[item] is the item's entry p in the map of size 1 (-1 for an item no
  // row keeps), and cells p * filled + r of singleBounds_ hold b_r of it.
  std::vector<int> singleAt_;
  std::vector<int> singleBounds_;
  std::vector<Memo> memos_;               // per size index
  std::vector<std::vector<int>> subset_;  // per size index, room for a subset of that size
  // Scratch of max: per row whether it keeps the itemset; the itemset's subsets, their hashes and
  // their entries in the map of their size.
  std::vector<char> rowKeeps_;
  std::vector<int> subsets_;
  std::vector<std::uint64_t> subsetHashes_;
  std::vector<std::size_t> subsetEntries_;
};

}  // namespace varnel
