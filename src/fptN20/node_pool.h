// Storage of the miner's tree nodes. Trees are built and released in strict nesting (the main
// tree, then one conditional tree per level of pattern growth), so nodes come from one pool that
// hands out cells in order and is rewound to a tree's root when that tree is released.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "fptN20.h"
#include "large_memory.h"

namespace varnel {

// A node together with the child-list cell that links it into its parent's list. The link comes
// first: a walk along a child list reads each cell's link and then its node's item and count,
// which then lie in the cell's first 24 bytes.
struct NodeCell {
  ChildLink link;
  FPNode node;
};

static_assert(std::is_trivially_destructible_v<NodeCell>, "cells are released without destructors");
static_assert(std::is_standard_layout_v<NodeCell>, "cellOf finds a cell from its node");

// The cell that holds node.
// REQUIRES: node is the node of a cell from the pool.
inline NodeCell* cellOf(FPNode* node) {
  return reinterpret_cast<NodeCell*>(reinterpret_cast<char*>(node) - offsetof(NodeCell, node));
}

class NodePool {
 public:
  // A fresh cell; its link already refers to its node. Cells never move.
  NodeCell* allocate() {
    if (used_ == capacity_) nextChunk();
    NodeCell* cell = new (cells(chunk_) + used_++) NodeCell{};
    cell->link.node = &cell->node;
    return cell;
  }
  // Releases cell and every cell handed out after it.
  // REQUIRES: cell came from this pool and has not been released.
  void releaseFrom(const NodeCell* cell);
  // Calls visit on cell first and every cell handed out after it, in the order handed out.
  // REQUIRES: first came from this pool and has not been released.
  template <typename Visit>
  void visitFrom(NodeCell* first, Visit visit);
  // Number of cells handed out from first on.
  std::size_t cellsFrom(const NodeCell* first) const;
  // Releases every cell and the memory behind them.
  void clear();

 private:
  void nextChunk();
  // The chunk holding cell (searched from the chunk in use backwards).
  std::size_t chunkOf(const NodeCell* cell) const;

  NodeCell* cells(std::size_t chunk) const { return static_cast<NodeCell*>(chunks_[chunk].get()); }

  // Raw storage: a cell is constructed when it is handed out (cells are trivially destructible).
  std::vector<LargeMemory> chunks_;
  std::vector<std::size_t> sizes_;
  std::size_t chunk_ = 0;     // chunk in use
  std::size_t used_ = 0;      // cells used in it
  std::size_t capacity_ = 0;  // its size (0 before the first chunk)
};

template <typename Visit>
void NodePool::visitFrom(NodeCell* first, Visit visit) {
  const std::size_t firstChunk = chunkOf(first);
  for (std::size_t c = firstChunk; c <= chunk_; ++c) {
    NodeCell* chunkCells = cells(c);
    const std::size_t end = c == chunk_ ? used_ : sizes_[c];
    for (std::size_t i = c == firstChunk ? static_cast<std::size_t>(first - chunkCells) : 0;
         i < end; ++i) {
      visit(chunkCells[i]);
    }
  }
}

// The pool of the current run's trees.
extern NodePool nodePool;

}  // namespace varnel
