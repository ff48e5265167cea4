// The FP-tree: building the main tree, inserting a path, releasing a tree.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "fptN20.h"
#include "header_table.h"
#include "node_pool.h"
#include "parsed_range.h"

namespace varnel {

namespace {

// A new node below parent, appended to the end of its chain in header.
NodeCell* newChild(int item, int rank, int add, FPNode* parent, HeaderTable& header) {
  NodeCell* cell = nodePool.allocate();
  FPNode& node = cell->node;
  node.item = item;
  node.count = add;
  node.rank = rank;
  node.parent = parent;
  if (header.heads[rank] == nullptr) {
    header.heads[rank] = &node;
  } else {
    header.tails[rank]->nodeLink = &node;
  }
  header.tails[rank] = &node;
  return cell;
}

}  // namespace

FPNode* newRoot() { return &nodePool.allocate()->node; }

void insert_tree(const int* items, const int* ranks, int add, int depth, int len, FPNode* node,
                 HeaderTable& header, int& newBranches) {
  // Walking down the path as far as the tree already holds it; the first node where the path
  // leaves the tree below a node that has children starts a new branch, which adds one leaf to
  // that node and each of its ancestors up to the starting node.
  FPNode* const start = node;
  FPNode* branchPoint = nullptr;
  for (int d = depth + 1; d < len; ++d) {
    if (ranks[d] == ranks[d - 1]) header.repeats = true;
  }
  for (int d = depth; d < len; ++d) {
    const int item = items[d];
    const bool atRoot = node->parent == nullptr;
    FPNode* child = nullptr;
    if (atRoot) {
      child = header.rootChildren[ranks[d]];
    } else if (node->numChildren >= ChildIndex::kIndexedChildren) {
      child = header.childIndex.find(node, item);
    } else {
      for (ChildLink* link = node->children; link != nullptr; link = link->next) {
        if (link->node->item == item) {
          child = link->node;
          break;
        }
      }
    }
    if (child != nullptr) {
      child->count += add;
      node = child;
      continue;
    }
    NodeCell* cell = newChild(item, ranks[d], add, node, header);
    if (node->children == nullptr) {
      node->children = &cell->link;
    } else {
      node->lastChild->next = &cell->link;
      if (branchPoint == nullptr) branchPoint = node;
    }
    node->lastChild = &cell->link;
    ++node->numChildren;
    if (atRoot) {
      header.rootChildren[ranks[d]] = &cell->node;
    } else if (node->numChildren == ChildIndex::kIndexedChildren) {
      for (ChildLink* link = node->children; link != nullptr; link = link->next) {
        header.childIndex.add(link->node);
      }
    } else if (node->numChildren > ChildIndex::kIndexedChildren) {
      header.childIndex.add(&cell->node);
    }
    node = &cell->node;
  }
  if (branchPoint != nullptr) {
    newBranches += 1;
    for (FPNode* n = branchPoint;; n = n->parent) {
      n->numBranch += newBranches;
      if (n == start) break;
    }
  }
}

void buildTree(int a, int b) {
  headerTableLink.reset(headerTableSize);
  // Each listing of a header item in the range becomes one node occurrence of count 1.
  headerTableLink.supports.assign(support1.begin(), support1.begin() + headerTableSize);
  root = newRoot();

  // Rank of each item among the header ranks (-1 for the items outside the header).
  std::vector<int> rankOf(numItem, -1);
  for (int r = 0; r < headerTableSize; ++r) rankOf[largeItem1[r]] = r;

  // The range as pass1 parsed it, or read again when pass1 ran on another one.
  const ParsedRange range = takeParsedRange(a, b);
  std::vector<int> ranks;
  std::vector<int> items;
  range.forEach([&](const int* transaction, int length) {
    ranks.clear();
    for (int k = 0; k < length; ++k) {
      const int item = transaction[k];
      if (rankOf[item] >= 0) ranks.push_back(rankOf[item]);
    }
    // Equal ranks carry equal items, so every correct sort gives the same path.
    std::sort(ranks.begin(), ranks.end());
    items.resize(ranks.size());
    for (std::size_t k = 0; k < ranks.size(); ++k) items[k] = largeItem1[ranks[k]];
    int newBranches = 0;
    insert_tree(items.data(), ranks.data(), 1, 0, static_cast<int>(ranks.size()), root,
                headerTableLink, newBranches);
  });
}

void destroyTree(FPNode* node, int /*depth*/) {
  if (node == nullptr) return;
  nodePool.releaseFrom(cellOf(node));
}

}  // namespace varnel
