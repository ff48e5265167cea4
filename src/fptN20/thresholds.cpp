// The starting per-size thresholds, read off the main tree.
#include <algorithm>
#include <functional>
#include <utility>

#include "fptN20.h"

namespace varnel {

void initThresholdK() {
  thresholdK.assign(realK + 1, kInitialThreshold);
  threshold = kInitialThreshold;
  // With realK below 2 nothing is ever admitted, so the walk would decide nothing.
  if (realK < 2) return;

  // The N largest of the offered counts and of the N + 1 initial ones, as a min-heap: its top is
  // the N-th largest, the value that re-sorting N + 1 entries after every offer leaves at
  // position N - 1.
  arrThresholdK.assign(N, kInitialThreshold);
  visitTree(root, 0);
  const int start = arrThresholdK.front();
  std::vector<int>().swap(arrThresholdK);

  for (int i = 1; i < realK; ++i) thresholdK[i] = start;
  threshold = thresholdK[realK - 1];
}

void visitTree(FPNode* node, int depth) {
  // Depth first in child-list order, with an explicit stack: a tree may be as deep as its longest
  // transaction.
  std::vector<std::pair<FPNode*, int>> stack{{node, depth}};
  while (!stack.empty()) {
    auto [current, level] = stack.back();
    stack.pop_back();
    if (level == realK - 1) {
      for (ChildLink* link = current->children; link != nullptr; link = link->next) {
        const int count = link->node->count;
        if (count > arrThresholdK.front()) {
          std::pop_heap(arrThresholdK.begin(), arrThresholdK.end(), std::greater<int>());
          arrThresholdK.back() = count;
          std::push_heap(arrThresholdK.begin(), arrThresholdK.end(), std::greater<int>());
        }
      }
      continue;
    }
    // Pushed in reverse so that the children are taken in list order.
    const std::size_t mark = stack.size();
    for (ChildLink* link = current->children; link != nullptr; link = link->next) {
      stack.emplace_back(link->node, level + 1);
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

}  // namespace varnel
