// The compact copy of a tree, made from the node pool in creation order.
#include "compact_tree.h"

#include "node_pool.h"

namespace varnel {

CompactTree::CompactTree(FPNode* tree, int count) {
  const std::size_t size = nodePool.cellsFrom(cellOf(tree));
  nodes.reserve(size);
  std::vector<int> counts;
  counts.reserve(size);
  nodePool.visitFrom(cellOf(tree), [this, &counts](NodeCell& cell) {
    FPNode& node = cell.node;
    node.order = static_cast<int>(nodes.size());
    // A parent is created before its children, so its place is known.
    nodes.push_back({node.order == 0 ? 0 : node.parent->order, node.rank});
    counts.push_back(node.count);
  });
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
}

}  // namespace varnel
