// The index quicksorts: descending, Hoare partition around the first key's value, both sides
// sorted including the split point. The order they give equal keys is observable (it fixes
// ranks and output orders), so they are not interchangeable with any other sort.
#pragma once

namespace varnel {

// Each sorts positions low .. high (inclusive) of keys into descending order, moving the
// companion along. The companion comes first.
void quicksort(int* companion, double* keys, int low, int high);
void quicksort_i(int* companion, int* keys, int low, int high);
void quicksort_i_indShort(unsigned short* companion, int* keys, int low, int high);

// Partition routines: return the split position p; low .. p and p + 1 .. high are then sorted.
int partition(int* companion, double* keys, int low, int high);
int partition_i(int* companion, int* keys, int low, int high);
int partition_i_indShort(unsigned short* companion, int* keys, int low, int high);

// Exchange positions i and j of the keys and of the companion.
void q_swap(double* keys, int* companion, int i, int j);
void q_swap_i(int* keys, int* companion, int i, int j);
void q_swap_i_indShort(int* keys, unsigned short* companion, int i, int j);

}  // namespace varnel
