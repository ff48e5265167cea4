// A compact copy of a tree's ancestry for the walks of pattern growth.
#pragma once

#include <algorithm>
#include <cstddef>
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
  // count.
  // REQUIRES: nodes[0] is the root and every node's parent is placed before it.
  void makeChains(int count, const std::vector<int>& counts);
  // Whether no node has two children (nodes depth first: each node's parent is the one before).
  bool isSinglePath() const;
};

// A root path to be put in a tree, its ranks ascending, with the weight it adds to its nodes.
struct WeightedPath {
  const int* ranks;
  int length;  // at least 1
  int count;
};

// Puts paths in ascending order of their ranks (a path before every path it starts). Keeps its
// scratch arrays from one use to the next.
class PathSorter {
 public:
  // REQUIRES: every rank is below positions.
  void sort(std::vector<WeightedPath>& paths, int positions);

 private:
  struct Task {
    WeightedPath* first;
    std::size_t count;
    int depth;   // every path of the task has the same ranks before this position
    bool keyed;  // keys_ holds the ranks of its paths at depth
  };
  void multikeySort(WeightedPath* first, std::size_t count, int depth);

  std::vector<std::size_t> begin_;
  std::vector<WeightedPath> sorted_;
  std::vector<Task> tasks_;
  std::vector<int> keys_;  // per path of the range being sorted, its rank at its task's depth
};

// Builds tree.nodes (depth first) and counts (per node, the weight of the paths through it) from
// paths in the order PathSorter gives, and calls close(level, node) for every node but the root
// once its count is complete. open is scratch.
// INVARIANT of the loop: open holds the previous path's nodes, open[d] at level d + 1; a path
// shares exactly its longest common start with the previous one, so the tree already holds that
// part and nothing below it.
template <typename Close>
void buildSortedPaths(const std::vector<WeightedPath>& paths, CompactTree& tree,
                      std::vector<int>& counts, std::vector<int>& open, Close close) {
  std::vector<CompactTree::Node>& nodes = tree.nodes;
  nodes.clear();
  counts.clear();
  open.clear();
  nodes.push_back({0, 0});
  counts.push_back(0);
  const int* previous = nullptr;
  for (const WeightedPath& path : paths) {
    const std::size_t length = static_cast<std::size_t>(path.length);
    const std::size_t shared = std::min(open.size(), length);
    std::size_t common = 0;
    while (common < shared && path.ranks[common] == previous[common]) ++common;
    while (open.size() > common) {
      close(static_cast<int>(open.size()), open.back());
      open.pop_back();
    }
    for (std::size_t d = 0; d < common; ++d) counts[open[d]] += path.count;
    for (std::size_t d = common; d < length; ++d) {
      open.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({d == 0 ? 0 : open[d - 1], path.ranks[d]});
      counts.push_back(path.count);
    }
    previous = path.ranks;
  }
  while (!open.empty()) {
    close(static_cast<int>(open.size()), open.back());
    open.pop_back();
  }
}

}  // namespace varnel
