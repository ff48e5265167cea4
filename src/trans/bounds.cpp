// Support bounds of the candidates, the K-th lower bound, the error terms and the optimal rank.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "trans.h"

namespace varnel {

namespace {

// min = support; max = support + the miss bounds of the buckets start .. rows - 1 that the entry
// has no record from.
void bound(AnsEntry& entry, int start, int rows, const std::vector<int>& missBounds,
           std::vector<char>& marked) {
  marked.assign(rows, 0);
  for (int b : entry.bucketNo) {
    if (b >= 0 && b < rows) marked[b] = 1;
  }
  entry.min = entry.support;
  entry.max = entry.support;
  for (int b = start; b < rows; ++b) {
    if (!marked[b]) entry.max += missBounds[b];
  }
}

void boundAll(CandidateTable& table, int slots, int start, int rows,
              const std::vector<int>& missBounds) {
  std::vector<char> marked;
  for (int i = 0; i < slots; ++i) {
    for (int k = 0; k < table.slot(i).count; ++k) {
      bound(table.entry(EntryPos{i, k}), start, rows, missBounds, marked);
    }
  }
}

// Truncation toward zero that stays defined outside the int range (and for NaN, taken as 0).
int truncateToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

// 2 * K^w * (1 / epsilon + 1), the denominator shared by the delta bound and the optimal rank.
double errorScale(int K, double w) {
  return 2 * std::pow(static_cast<double>(K), w) * (1 / epsilon + 1);
}

}  // namespace

// Why min <= true support <= max holds for every candidate (without the legacy setting):
// - A bucket's list of a size holds every itemset of the bucket whose support passes the list's
//   floor, in descending support (the bucket run's thresholds never rise above the floor + 1, see
//   addToLargeList). An itemset outside the list has at most the floor.
// - A summary retains a prefix of the list, and always every record tied with its last one (the
//   store-more step runs over the ties). So an itemset that the summary lacks had at most the last
//   retained support - 1 or the floor in that bucket; when nothing is retained, at most the
//   list's first support, which the summary remembers; and the floor when the list is empty.
// - min adds the exact bucket supports of the rows that retain the itemset, so it is at most the
//   true support; max adds to it the miss bound of every other row, so it is at least the true
//   support.
// As first described (legacy), a bucket that retains nothing of a non-empty list counts 0, and
// the exact lists are only a top-limit, so neither bound is sure to hold.
int missBoundOf(const ItemsetArray& records, int retained, int floor) {
  if (retained > 0) return std::max(records[retained - 1].support - 1, floor);
  if (!legacy && !records.empty()) return records.front().support;
  return floor;
}

std::vector<int> missBoundsOf(const Window& window, const EntryCounts& entryCounts, int rows, int s,
                              const EntryCounts* floors) {
  std::vector<int> bounds(rows, 0);
  for (int r = 0; r < rows; ++r) {
    const int floor = floors != nullptr ? (*floors)[r][s] : 0;
    bounds[r] = missBoundOf(window[r][s], entryCounts[r][s], floor);
  }
  return bounds;
}

void findMinMax_entry(AnsEntry& entry, int rows, const std::vector<int>& missBounds) {
  std::vector<char> marked;
  bound(entry, 0, rows, missBounds, marked);
}

void findMinMax(CandidateTable& table, int slots, int rows, const std::vector<int>& missBounds) {
  boundAll(table, slots, 0, rows, missBounds);
}

void findMinMaxNew_entry(AnsEntry& entry, int rows, const std::vector<int>& missBounds,
                         int notFull) {
  std::vector<char> marked;
  bound(entry, 1 - notFull, rows, missBounds, marked);
}

void findMinMaxNew(CandidateTable& table, int slots, int rows, const std::vector<int>& missBounds,
                   int notFull) {
  boundAll(table, slots, 1 - notFull, rows, missBounds);
}

int kthLargestMin(std::vector<int>& values, int K) {
  f1 = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  if (K < 1 || static_cast<int>(values.size()) < K) return -1;
  std::nth_element(values.begin(), values.begin() + (K - 1), values.end(), std::greater<int>());
  return values[K - 1];
}

int find_Kmin(const CandidateTable& table, int slots, int K) {
  // Taking the largest remaining positive min K times over the slots yields the positive mins
  // in non-increasing order; the K-th of them is the K-th largest, ties counted separately.
  std::vector<int> positive;
  for (int i = 0; i < slots; ++i) {
    for (const AnsEntry& entry : table.slot(i).entries) {
      if (entry.min > 0) positive.push_back(entry.min);
    }
  }
  return kthLargestMin(positive, K);
}

int calculateDeltaMax(int b, int c, int v) {
  if (b >= v) return c;
  // 32-bit arithmetic as the error term is defined; wraps instead of overflowing.
  const std::uint32_t sum = static_cast<std::uint32_t>(c) + static_cast<std::uint32_t>(v) -
                            static_cast<std::uint32_t>(b) - 1u;
  return static_cast<int>(sum);
}

int calculateDeltaMaxBound(int K, double w) {
  return truncateToInt(static_cast<double>(f1) / errorScale(K, w));
}

int findOptimalRank(int K, int r, double w, int T) {
  const double A = static_cast<double>(static_cast<std::int64_t>(r) * (r - 1));
  const double D = 1 / errorScale(K, w);
  const double q = static_cast<double>((r - 1) / T);  // integer division
  const double X = A / (D + q);
  const int rank = truncateToInt(std::pow(X, 1 / w) + 0.5);
  reportf(reportOut, "~~~~~~~~~~~~optimal rank:%d\n", rank);
  return rank;
}

}  // namespace varnel
