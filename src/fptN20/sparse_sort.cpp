// q_sortDPrefix over keys that are mostly 0, in time that grows with the nonzero keys rather
// than with the range. It makes exactly the exchanges of nonzero keys that q_sortDPrefix makes:
// the partitions' scans are the same, except that a run of zeros is passed in one step where the
// scan would stop at each of them only to exchange a 0 with a 0.
#include <cstdint>

#include "fptN20.h"
#include "sorts.h"

namespace varnel {

namespace {

class SparseKeys {
 public:
  SparseKeys(int* keys, int* companion, std::uint64_t* bits, int n)
      : keys_(keys), companion_(companion), bits_(bits), n_(n) {}

  int key(int p) const { return keys_[p]; }

  // The first position after p with a nonzero key, or n.
  int nextNonZero(int p) const {
    int q = p + 1;
    if (q >= n_) return n_;
    std::size_t w = static_cast<std::size_t>(q) >> 6;
    std::uint64_t word = bits_[w] & (~std::uint64_t{0} << (q & 63));
    const std::size_t words = (static_cast<std::size_t>(n_) + 63) >> 6;
    while (word == 0) {
      if (++w == words) return n_;
      word = bits_[w];
    }
    const int found = static_cast<int>(w * 64) + __builtin_ctzll(word);
    return found < n_ ? found : n_;
  }

  // The last position at or before p with a nonzero key, or -1.
  int lastNonZeroFrom(int p) const {
    if (p < 0) return -1;
    std::size_t w = static_cast<std::size_t>(p) >> 6;
    const int shift = 63 - (p & 63);
    std::uint64_t word = (bits_[w] << shift) >> shift;
    while (word == 0) {
      if (w == 0) return -1;
      word = bits_[--w];
    }
    return static_cast<int>(w * 64) + 63 - __builtin_clzll(word);
  }

  void exchange(int i, int j) {
    const int a = keys_[i];
    const int b = keys_[j];
    if (a == 0 && b == 0) return;
    keys_[i] = b;
    keys_[j] = a;
    const int c = companion_[i];
    companion_[i] = companion_[j];
    companion_[j] = c;
    if ((a == 0) != (b == 0)) {
      flip(i);
      flip(j);
    }
  }

 private:
  void flip(int p) { bits_[static_cast<std::size_t>(p) >> 6] ^= std::uint64_t{1} << (p & 63); }

  int* keys_;
  int* companion_;
  std::uint64_t* bits_;
  int n_;
};

// partitionRange of sorts.cpp, descending, over sparse keys.
int partitionSparse(SparseKeys& s, int left, int right, int n) {
  const int pivot = s.key(left);
  int i = left;
  int j = right + 1;
  if (pivot > 0) {
    // Zeros stop the forward scan and are passed by the backward one, which stops at the pivot's
    // own position at the latest.
    for (;;) {
      do {
        ++i;
      } while (i < n && s.key(i) > pivot);
      do {
        --j;
        if (s.key(j) == 0) j = s.lastNonZeroFrom(j);
      } while (pivot > s.key(j));
      if (i < j) s.exchange(i, j);
      if (i > j) break;
    }
  } else {
    // The backward scan stops at every position. Where both scans are inside runs of zeros, every
    // step until either leaves its run exchanges a 0 with a 0.
    for (;;) {
      const int ahead = s.nextNonZero(i) - i - 1;             // zeros right after i
      const int behind = (j - 1) - s.lastNonZeroFrom(j - 1);  // zeros from j - 1 down
      int steps = (j - i - 1) / 2;                            // steps that keep i < j
      if (ahead < steps) steps = ahead;
      if (behind < steps) steps = behind;
      if (steps > 0) {
        i += steps;
        j -= steps;
      }
      do {
        ++i;
      } while (i < n && s.key(i) > 0);
      --j;
      if (i < j) s.exchange(i, j);
      if (i > j) break;
    }
  }
  s.exchange(left, j);
  return j;
}

}  // namespace

void q_sortDPrefixSparse(int* keys, int* companion, std::uint64_t* nonZero, int left, int right,
                         int n, int k) {
  SparseKeys s(keys, companion, nonZero, n);
  auto partition = [&](int l, int r) { return partitionSparse(s, l, r, n); };
  sortByPartitions(partition, left, right, k);
}

}  // namespace varnel
