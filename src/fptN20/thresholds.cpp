// The starting per-size thresholds, read off the main tree.
//
// A node at level s (the root is level 0) stands for the s items on its root path, and its count
// is at most their support: nodes are distinct paths, so N nodes of level s with count at least v
// are N itemsets of size s with support at least v. The N-th largest count at level s is thus a
// safe start for size s. Sizes do not share it: the level realK value can exceed the N-th support
// of a smaller size, whose list would then lose itemsets of its true top N.
// An itemset of two or more items whose support reaches oldThreshold is never listed, so a node
// counts only when its own item's support stays below oldThreshold: that support bounds the
// support of every itemset the node stands for, which is then sure to be listable. Counting the
// other nodes too could start a size above every support it may list.
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

#include "fptN20.h"
#include "start_thresholds.h"

namespace varnel {

namespace {

// Walks the tree depth first in child-list order down to level realK, handing every node of
// levels 1 .. realK with its level to visit. An explicit stack: a tree may be as deep as its
// longest transaction.
template <typename Visit>
void walkLevels(FPNode* node, int depth, Visit visit) {
  std::vector<std::pair<FPNode*, int>> stack{{node, depth}};
  while (!stack.empty()) {
    auto [current, level] = stack.back();
    stack.pop_back();
    if (level >= realK) continue;
    const std::size_t mark = stack.size();
    for (ChildLink* link = current->children; link != nullptr; link = link->next) {
      visit(link->node, level + 1);
      if (level + 1 < realK) stack.emplace_back(link->node, level + 1);
    }
    // Pushed in reverse so that the children are taken in list order.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

void recomputeThreshold() {
  threshold = thresholdK[realK - 1];
  for (int i = realK - 2; i >= 1; --i) threshold = std::min(threshold, thresholdK[i]);
}

}  // namespace

StartThresholds::StartThresholds() {
  thresholdK.assign(realK + 1, kInitialThreshold);
  threshold = kInitialThreshold;
  // With realK below 2 nothing is ever admitted, so the counts would decide nothing.
  if (realK < 2) {
    lowestLevel_ = realK + 1;
    return;
  }
  if (legacy) {
    // As first described: every size starts at the N-th largest count of level realK. The N
    // largest of the offered counts and of the N + 1 initial ones, as a min-heap: its top is the
    // N-th largest, the value that re-sorting N + 1 entries after every offer leaves at
    // position N - 1.
    lowestLevel_ = realK;
    arrThresholdK.assign(N, kInitialThreshold);
    return;
  }
  // Size s starts at the N-th largest count of level s.
  lowestLevel_ = 2;
  levels_.assign(realK + 1, TopCounts(N));
}

void StartThresholds::finish() {
  if (realK < 2) return;
  if (legacy) {
    const int start = arrThresholdK.front();
    std::vector<int>().swap(arrThresholdK);
    for (int i = 1; i < realK; ++i) thresholdK[i] = start;
    threshold = thresholdK[realK - 1];
    return;
  }
  for (int s = 2; s <= realK; ++s) thresholdK[s - 1] = levels_[s].nth();
  recomputeThreshold();
}

namespace {

// Below the previous bucket run's threshold by this much: the next bucket of a stream is alike,
// and a guess a little low still saves most of the way up.
constexpr int kGuessMargin = 1;

}  // namespace

bool guessStarts(std::vector<int>& starts) {
  starts = thresholdK;
  bool raised = false;
  for (int i = 1; i < realK && static_cast<std::size_t>(i) < lastBucketThresholds.size(); ++i) {
    const int guess = lastBucketThresholds[i] - kGuessMargin;
    if (guess > thresholdK[i]) {
      thresholdK[i] = guess;
      raised = true;
    }
  }
  if (raised) recomputeThreshold();
  return raised;
}

bool guessesHeld(const std::vector<int>& starts) {
  for (int i = 1; i < realK; ++i) {
    // A threshold rises while mining only once N are listed, so one above its start with fewer
    // than N listed is a guess; N itemsets listed at or above a guess put the size's N-th
    // support at or above it.
    if (thresholdK[i] > starts[i] && numLarge[i] < N) return false;
  }
  return true;
}

void restartFrom(const std::vector<int>& starts) {
  startLargeLists(realK);
  std::fill(numLarge.begin() + 1, numLarge.end(), 0);
  thresholdK = starts;
  recomputeThreshold();
}

void rememberBucketThresholds() { lastBucketThresholds = thresholdK; }

namespace {

// Whether list index left out ties at its N-th support: then keepFrom passed it.
bool tiesLeftOut(int index) {
  const LargeList& list = largeItemset[index];
  return list.inserted >= N && list.keepFrom > list.tracked;
}

// Empties list index for a mining that keeps only what reaches keepFrom.
void emptyList(int index, int keepFrom) {
  LargeList& list = largeItemset[index];
  list.entries.clear();
  list.items.clear();
  list.limitHeap.clear();
  list.bySupport.clear();
  list.maxSupport = 0;
  list.pruneAt = kFirstPrune;
  list.tracked = 0;
  list.atOrAbove = 0;
  list.keepFrom = keepFrom;
  list.inserted = 0;
  numLarge[index] = 0;
}

}  // namespace

bool tiesDeferredInAnswer() {
  for (int i = 1; i < realK; ++i) {
    if (tiesLeftOut(i)) return true;
  }
  return false;
}

void mineDeferredTies(const std::vector<int>& starts, const std::function<void()>& grow) {
  deferTies = false;
  // Once N are inserted, tracked is the size's N-th support: every itemset above it was inserted
  // (the thresholds never passed it, as ties are left out only above it).
  if (legacy) {
    std::vector<int> keep(static_cast<std::size_t>(realK), 0);
    for (int i = 1; i < realK; ++i) {
      if (largeItemset[i].inserted >= N) keep[i] = largeItemset[i].tracked;
    }
    restartFrom(starts);
    for (int i = 1; i < realK; ++i) largeItemset[i].keepFrom = keep[i];
    grow();
    return;
  }
  // A size whose list is whole admits nothing more; one mined again starts at its N-th support,
  // which no raise passes, and so lists every itemset that reaches it.
  const std::vector<int> finals = thresholdK;
  std::vector<bool> again(static_cast<std::size_t>(realK), false);
  for (int i = 1; i < realK; ++i) {
    again[i] = tiesLeftOut(i);
    if (again[i]) {
      const int nth = largeItemset[i].tracked;
      emptyList(i, nth);
      thresholdK[i] = nth;
    } else {
      thresholdK[i] = INT_MAX;
    }
  }
  recomputeThreshold();
  grow();
  for (int i = 1; i < realK; ++i) {
    if (!again[i]) thresholdK[i] = finals[i];
  }
  recomputeThreshold();
}

void initThresholdK() {
  StartThresholds start;
  if (realK >= 2) {
    walkLevels(root, 0, [&start](const FPNode* node, int level) {
      start.offer(level, node->rank, node->count);
    });
  }
  start.finish();
}

void visitTree(FPNode* node, int depth) {
  walkLevels(node, depth, [](const FPNode* child, int level) {
    if (level != realK) return;
    // arrThresholdK starts full, so an offer only ever replaces its top.
    offerLargest(arrThresholdK, arrThresholdK.size(), child->count);
  });
}

}  // namespace varnel
