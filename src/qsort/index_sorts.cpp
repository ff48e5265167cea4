// The index quicksorts: Hoare partition around the value of the range's first key, descending;
// both sides are then sorted, the split point included in the left one. The pivot value and the
// keys exchanged earlier stop both scans inside the range, so the scans need no bounds.
//
// The two sides are disjoint, so the smaller one is sorted by a recursive call and the larger one
// by the loop: the result is the same and the recursion stays shallow on ordered input.
#include "qsort.h"

namespace varnel {

namespace {

template <typename Key, typename Companion>
void exchange(Key* keys, Companion* companion, int i, int j) {
  const Key key = keys[i];
  keys[i] = keys[j];
  keys[j] = key;
  const Companion other = companion[i];
  companion[i] = companion[j];
  companion[j] = other;
}

template <typename Key, typename Companion>
int hoarePartition(Companion* companion, Key* keys, int low, int high) {
  const Key pivot = keys[low];
  int i = low - 1;
  int j = high + 1;
  for (;;) {
    do {
      --j;
    } while (keys[j] < pivot);
    do {
      ++i;
    } while (keys[i] > pivot);
    if (i >= j) return j;
    exchange(keys, companion, i, j);
  }
}

template <typename Key, typename Companion>
void hoareSort(Companion* companion, Key* keys, int low, int high) {
  while (low < high) {
    const int p = hoarePartition(companion, keys, low, high);
    if (p - low < high - p) {
      hoareSort(companion, keys, low, p);
      low = p + 1;
    } else {
      hoareSort(companion, keys, p + 1, high);
      high = p;
    }
  }
}

}  // namespace

void q_swap(double* keys, int* companion, int i, int j) { exchange(keys, companion, i, j); }
void q_swap_i(int* keys, int* companion, int i, int j) { exchange(keys, companion, i, j); }
void q_swap_i_indShort(int* keys, unsigned short* companion, int i, int j) {
  exchange(keys, companion, i, j);
}

int partition(int* companion, double* keys, int low, int high) {
  return hoarePartition(companion, keys, low, high);
}
int partition_i(int* companion, int* keys, int low, int high) {
  return hoarePartition(companion, keys, low, high);
}
int partition_i_indShort(unsigned short* companion, int* keys, int low, int high) {
  return hoarePartition(companion, keys, low, high);
}

void quicksort(int* companion, double* keys, int low, int high) {
  hoareSort(companion, keys, low, high);
}
void quicksort_i(int* companion, int* keys, int low, int high) {
  hoareSort(companion, keys, low, high);
}
void quicksort_i_indShort(unsigned short* companion, int* keys, int low, int high) {
  hoareSort(companion, keys, low, high);
}

}  // namespace varnel
