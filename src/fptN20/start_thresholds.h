// The starting per-size thresholds, gathered from the counts of a tree's nodes by level.
#pragma once

#include <algorithm>
#include <vector>

#include "fptN20.h"

namespace varnel {

// The N largest counts offered, as a min-heap whose top is the N-th largest. Until N counts are
// offered the top stays kInitialThreshold, as if the heap had started with N of those (every
// count offered is at least 1).
class TopCounts {
 public:
  explicit TopCounts(int n) : n_(static_cast<std::size_t>(n)) {}
  void offer(int count) { offerLargest(heap_, n_, count); }
  int nth() const {
    return heap_.size() < n_ ? kInitialThreshold : std::max(heap_.front(), kInitialThreshold);
  }

 private:
  std::size_t n_;
  std::vector<int> heap_;
};

// initThresholdK over counts offered in any order: each value it sets is the N-th largest of a
// multiset of counts, which the order of the offers does not change.
// REQUIRES: N >= 1, realK, support1 and oldThreshold of the run.
class StartThresholds {
 public:
  StartThresholds();
  // Whether nodes of level are offered at all (levels 1 .. realK are the ones a tree holds).
  bool wants(int level) const { return level >= lowestLevel_ && level <= realK; }
  // A node of the main tree at level (its root is level 0), with its rank and count.
  void offer(int level, int rank, int count) {
    if (!wants(level)) return;
    if (legacy) {
      // arrThresholdK starts full, so an offer only ever replaces its top.
      offerLargest(arrThresholdK, arrThresholdK.size(), count);
    } else if (support1[rank] < oldThreshold) {
      levels_[level].offer(count);
    }
  }
  // Sets thresholdK and threshold from the counts offered.
  void finish();

 private:
  int lowestLevel_;  // above realK when nothing is to be offered
  std::vector<TopCounts> levels_;
};

}  // namespace varnel
