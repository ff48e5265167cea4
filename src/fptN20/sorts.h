// The miner's quicksorts that stay inside the miner: the loop every one of them shares.
#pragma once

namespace varnel {

// Sorts left .. right by partitions, leaving unsorted every sub-range that starts at or beyond k
// (k = right + 1 sorts everything). partition(left, right) partitions left .. right around a
// pivot and returns the pivot's final position j: what belongs before it ends in left .. j - 1,
// the rest in j + 1 .. right. The partitions, and so the order equal keys end in, are those of
// sorting the left side before the right one at every level.
//
// The two sides are disjoint, so the order in which they are sorted does not matter: the smaller
// one is sorted by a recursive call and the larger one by the loop, which bounds the recursion
// depth by log2 of the range even on already ordered input.
template <typename Partition>
void sortByPartitions(Partition& partition, int left, int right, int k) {
  while (left < right && left < k) {
    const int j = partition(left, right);
    if (j + 1 >= k) {
      right = j - 1;
    } else if (j - left < right - j) {
      sortByPartitions(partition, left, j - 1, k);
      left = j + 1;
    } else {
      sortByPartitions(partition, j + 1, right, k);
      right = j - 1;
    }
  }
}

}  // namespace varnel
