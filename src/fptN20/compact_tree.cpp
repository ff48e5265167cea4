// The compact copy of a tree, made depth first.
#include "compact_tree.h"

#include "node_pool.h"

namespace varnel {

CompactTree::CompactTree(FPNode* tree, int count) {
  const std::size_t size = nodePool.cellsFrom(cellOf(tree));
  nodes.reserve(size);
  std::vector<int> counts;
  counts.reserve(size);
  // Depth first: a parent is placed before its children.
  std::vector<FPNode*> stack{tree};
  while (!stack.empty()) {
    FPNode* node = stack.back();
    stack.pop_back();
    node->order = static_cast<int>(nodes.size());
    nodes.push_back({node->order == 0 ? 0 : node->parent->order, node->rank});
    counts.push_back(node->count);
    for (ChildLink* link = node->children; link != nullptr; link = link->next) {
      stack.push_back(link->node);
    }
  }
  makeChains(count, counts);
}

void CompactTree::makeChains(int count, std::vector<int>& counts) {
  chainBegin.assign(count + 1, 0);
  for (std::size_t p = 1; p < nodes.size(); ++p) ++chainBegin[nodes[p].rank + 1];
  for (int i = 0; i < count; ++i) chainBegin[i + 1] += chainBegin[i];
  chainParents.resize(nodes.size() - 1);
  chainCounts.resize(nodes.size() - 1);
  std::vector<int> next(chainBegin.begin(), chainBegin.end() - 1);
  for (std::size_t p = 1; p < nodes.size(); ++p) {
    const int q = next[nodes[p].rank]++;
    chainParents[q] = nodes[p].parent;
    chainCounts[q] = counts[p];
  }
  std::vector<int>().swap(counts);
}

}  // namespace varnel
