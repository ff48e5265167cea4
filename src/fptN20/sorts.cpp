// The miner's quicksorts. Each partition keeps the pivot at the range's first position, scans
// towards the middle with strict comparisons (keys equal to the pivot stop both scans and are
// exchanged, which spreads them over both sides), then puts the pivot between the sides;
// sortByPartitions sorts the sides.
#include "sorts.h"

#include "fptN20.h"

namespace varnel {

namespace {

void swap(int* keys, int* companion, int i, int j) {
  const int key = keys[i];
  keys[i] = keys[j];
  keys[j] = key;
  const int other = companion[i];
  companion[i] = companion[j];
  companion[j] = other;
}

void swap2(int* keys, int i, int j) {
  const int key = keys[i];
  keys[i] = keys[j];
  keys[j] = key;
}

struct Descending {
  static bool before(int key, int pivot) { return key > pivot; }
};
struct Ascending {
  static bool before(int key, int pivot) { return key < pivot; }
};

// Partitions left .. right around keys[left] and returns the pivot's final position. Without
// companion (nullptr) only the keys move.
template <typename Order>
int partitionRange(int* keys, int* companion, int left, int right, int n) {
  const int pivot = keys[left];
  int i = left;
  int j = right + 1;
  for (;;) {
    do {
      ++i;
    } while (i < n && Order::before(keys[i], pivot));
    do {
      --j;
    } while (Order::before(pivot, keys[j]));  // keys[j] comes after the pivot
    if (i < j) {
      if (companion != nullptr) {
        swap(keys, companion, i, j);
      } else {
        swap2(keys, i, j);
      }
    }
    if (i > j) break;
  }
  if (companion != nullptr) {
    swap(keys, companion, left, j);
  } else {
    swap2(keys, left, j);
  }
  return j;
}

template <typename Order>
void sortRange(int* keys, int* companion, int left, int right, int n, int k) {
  auto partition = [&](int l, int r) { return partitionRange<Order>(keys, companion, l, r, n); };
  sortByPartitions(partition, left, right, k);
}

}  // namespace

void q_sortD(int* keys, int* companion, int left, int right, int n) {
  sortRange<Descending>(keys, companion, left, right, n, right + 1);
}

void q_sortA(int* keys, int* companion, int left, int right, int n) {
  sortRange<Ascending>(keys, companion, left, right, n, right + 1);
}

void q_sort2(int* keys, int left, int right, int n) {
  sortRange<Descending>(keys, nullptr, left, right, n, right + 1);
}

void q_sortDPrefix(int* keys, int* companion, int left, int right, int n, int k) {
  sortRange<Descending>(keys, companion, left, right, n, k);
}

}  // namespace varnel
