// The child index of a tree's crowded nodes.
#pragma once

#include <cstddef>
#include <vector>

#include "fptN20.h"

namespace varnel {

// Finds a child by its item below the nodes of a tree that have many children (their child lists
// stay as they are; this only finds the same child sooner). Open addressing on the parent and the
// item.
class ChildIndex {
 public:
  // Nodes with at least this many children are indexed.
  static constexpr int kIndexedChildren = 8;
  // The child of parent that carries item, or null.
  FPNode* find(const FPNode* parent, int item) const;
  // REQUIRES: child->parent and child->item are set, and the parent has no other child with item.
  void add(FPNode* child);
  void clear();

 private:
  struct Slot {
    const FPNode* parent = nullptr;  // none: the slot is free
    FPNode* child = nullptr;
    int item = 0;
  };
  std::size_t slotOf(const FPNode* parent, int item) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace varnel
