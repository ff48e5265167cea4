// A compact copy of a tree's ancestry for the walks of pattern growth.
#pragma once

#include <vector>

#include "fptN20.h"

namespace varnel {

// A tree's nodes depth first, 8 bytes each: the walks from every node of a chain up to the root
// are pattern growth's bulk of work, and over the nodes themselves they miss the cache at nearly
// every step. In the copy a chain lists its nodes depth first as well, so that walks one after
// the other share the upper part of their paths while it is still cached. That order reaches
// only the order in which the prefix paths enter a conditional tree, which changes the tree's
// child lists and chains but not its paths and counts, and nothing mined from a tree depends on
// more than those.
struct CompactTree {
  struct Node {
    int parent;  // place of the parent; the root is place 0
    int rank;
  };
  std::vector<Node> nodes;
  std::vector<int> chainBegin;  // per rank, where its nodes start in the chain arrays (count + 1)
  // The nodes grouped by rank, each group depth first: the walk of a chain reads them in
  // sequence, and only the ancestors above them are fetched from nodes.
  std::vector<int> chainParents;
  std::vector<int> chainCounts;

  CompactTree() = default;
  // Copies tree, whose header has count ranks. Sets every node's order to its place.
  // REQUIRES: tree is the tree built last (its nodes are the pool's cells from its root on).
  CompactTree(FPNode* tree, int count);
  // Fills the chain arrays from nodes and their counts (counts[p] of nodes[p]), ranks below
  // count, and releases counts.
  // REQUIRES: nodes[0] is the root and every node's parent is placed before it.
  void makeChains(int count, std::vector<int>& counts);
};

}  // namespace varnel
