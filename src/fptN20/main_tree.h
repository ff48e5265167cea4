// The main tree of a run, built from the range's transactions sorted by their ranks. Pattern
// growth reads the main tree only through its paths and counts (which paths share which nodes),
// never through the order of its child lists or chains. In sorted order each transaction shares
// with the one before it exactly the part of its path that the tree already holds, so the nodes
// come out depth first without a single child lookup, and a node's root path is the start of
// the first transaction through it: its ancestors are read in sequence from that transaction's
// ranks instead of by a walk that jumps from node to parent.
#pragma once

#include <memory>
#include <vector>

#include "start_thresholds.h"

namespace varnel {

struct MainTree {
  // A node of the tree: it stands for path[0 .. depth] (its ancestors' ranks from the root down,
  // then its own).
  struct Node {
    const int* path;
    int depth;
    int count;
  };
  // Per rank (headerTableSize of them), its chain of nodes depth first: nodes chainBegin[rank]
  // to chainBegin[rank + 1] of chains.
  std::vector<int> chainBegin;
  std::vector<Node> chains;
  // The transactions' ranks, which the nodes' paths point into, one transaction after another
  // in sorted order: a chain, depth first, reads them from front to back.
  std::unique_ptr<int[]> ranks;
  bool repeats = false;         // a transaction listed an item twice
  bool singlePath = false;      // no node has two children (then there are no chains)
  std::vector<int> pathItems;   // when singlePath: the items and counts of the nodes from the
  std::vector<int> pathCounts;  // root down
};

// Builds the main tree of the b transactions after the first a and offers every node's count
// with its level and rank to start (when not null).
// REQUIRES: pass1 has run (on this range, or the range is read again).
void buildMainTree(int a, int b, MainTree& tree, StartThresholds* start);
// buildMainTree of the transactions of source.
void buildMainTree(const TransactionSource& source, MainTree& tree, StartThresholds* start);
// FPgrowth of the main tree: the lists and thresholds that FPgrowth(root, headerTableLink,
// headerTableSize, nullptr, 0) gives over the same tree.
// REQUIRES: N >= 1 and the starting thresholds.
void growMainTree(const MainTree& tree);

}  // namespace varnel
