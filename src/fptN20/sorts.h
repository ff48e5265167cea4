// The miner's quicksorts that stay inside the miner: the prefix sorts of pattern growth, and the
// loop every quicksort shares. They keep the rules of q_sortD (fptN20.h).
#pragma once

#include <cstdint>

namespace varnel {

// q_sortD that leaves unsorted every sub-range lying wholly at or beyond position k: positions
// 0 .. k - 1 end exactly as q_sortD leaves them.
void q_sortDPrefix(int* keys, int* companion, int left, int right, int n, int k);
// q_sortDPrefix for keys that are mostly 0, in time that grows with the nonzero keys. Bit p of
// nonZero (64 to a word) tells whether keys[p] is nonzero, and is kept so. The keys end as
// q_sortDPrefix leaves them, and so does the companion of every nonzero key; the companions of
// zeros may end elsewhere.
// REQUIRES: keys[0 .. n - 1] >= 0; nonZero has (n + 63) / 64 words, its bits from n on clear.
void q_sortDPrefixSparse(int* keys, int* companion, std::uint64_t* nonZero, int left, int right,
                         int n, int k);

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
