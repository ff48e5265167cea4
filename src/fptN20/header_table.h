// A tree's header table: per rank, the chain of its nodes and what the builder knows of them.
#pragma once

#include <vector>

#include "child_index.h"
#include "fptN20.h"

namespace varnel {

// Per rank, the node-link chain of that rank's item: its first node (heads) and, so that a new
// node is appended in constant time, its last (tails). Owned apart from the tree.
struct HeaderTable {
  std::vector<FPNode*> heads;
  std::vector<FPNode*> tails;
  // Per rank, the child of the tree's root that carries it: the root may have a child for every
  // rank, and this finds it without walking the root's child list.
  std::vector<FPNode*> rootChildren;
  ChildIndex childIndex;
  // Per rank, the sum of the counts in its chain when the tree's builder knows it beforehand (the
  // main tree: support1; a conditional tree: the conditional counts); empty otherwise.
  std::vector<int> supports;
  // Whether a path inserted with this header held a rank twice (an item listed twice in a
  // transaction). Without that, no conditional count of a position exceeds its support.
  bool repeats = false;
  void reset(int size) {
    heads.assign(size, nullptr);
    tails.assign(size, nullptr);
    rootChildren.assign(size, nullptr);
    childIndex.clear();
    supports.clear();
    repeats = false;
  }
  int size() const { return static_cast<int>(heads.size()); }
};

}  // namespace varnel
