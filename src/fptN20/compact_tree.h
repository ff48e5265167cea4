// A compact copy of a tree's ancestry for the walks of pattern growth.
#pragma once

#include <vector>

#include "fptN20.h"

namespace varnel {

// A tree's nodes in creation order, 8 bytes each: the walks from every node of a chain up to the
// root are pattern growth's bulk of work, and over the nodes themselves they miss the cache at
// nearly every step. A chain lists its nodes in creation order, so the copy's chains are its
// nodes grouped by rank, in the same order.
struct CompactTree {
  struct Node {
    int parent;  // place of the parent; the root is place 0
    int rank;
  };
  std::vector<Node> nodes;
  std::vector<int> chainBegin;  // per rank, where its nodes start in the chain arrays (count + 1)
  // The nodes grouped by rank, each group in chain order: the walk of a chain reads them in
  // sequence, and only the ancestors above them are fetched from nodes.
  std::vector<int> chainParents;
  std::vector<int> chainCounts;

  // Copies tree, whose header has count ranks. Sets every node's order to its place.
  // REQUIRES: tree is the tree built last (its nodes are the pool's cells from its root on).
  CompactTree(FPNode* tree, int count);
};

}  // namespace varnel
