// The main tree of a run, built straight into its compact form. Pattern growth reads the main
// tree only through its paths and counts (which paths share which nodes), never through the order
// of its child lists or chains, so the tree is made from the range's transactions sorted by
// their ranks: each one then shares with the one before it exactly the part of its path that the
// tree already holds, and the nodes come out depth first without a single child lookup.
#pragma once

#include <vector>

#include "compact_tree.h"
#include "start_thresholds.h"

namespace varnel {

struct MainTree {
  CompactTree tree;             // nodes depth first; ranks are the main header's positions
  bool repeats = false;         // a transaction listed an item twice
  bool singlePath = false;      // no node has two children (then the chains are not made)
  std::vector<int> pathCounts;  // when singlePath: the counts of nodes 1 .. from the root down
};

// Builds the main tree of the b transactions after the first a and offers every node's count
// with its level and rank to start (when not null).
// REQUIRES: pass1 has run (on this range, or the range is read again).
void buildMainTree(int a, int b, MainTree& tree, StartThresholds* start);
// FPgrowth of the main tree: the lists and thresholds that FPgrowth(root, headerTableLink,
// headerTableSize, nullptr, 0) gives over the same tree.
// REQUIRES: N >= 1 and the starting thresholds.
void growMainTree(const MainTree& tree);

}  // namespace varnel
