// The FP-tree: building the main tree, inserting a path, releasing a tree.
#include <algorithm>
#include <type_traits>

#include "fptN20.h"
#include "node_pool.h"

namespace varnel {

namespace {

static_assert(std::is_standard_layout_v<NodeCell>, "a node's address is its cell's address");

NodeCell* cellOf(FPNode* node) { return reinterpret_cast<NodeCell*>(node); }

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
    FPNode* last = header.heads[rank];
    while (last->nodeLink != nullptr) last = last->nodeLink;
    last->nodeLink = &node;
  }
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
  for (int d = depth; d < len; ++d) {
    const int item = items[d];
    ChildLink* last = nullptr;
    FPNode* child = nullptr;
    for (ChildLink* link = node->children; link != nullptr; link = link->next) {
      if (link->node->item == item) {
        child = link->node;
        break;
      }
      last = link;
    }
    if (child != nullptr) {
      child->count += add;
      node = child;
      continue;
    }
    NodeCell* cell = newChild(item, ranks[d], add, node, header);
    if (last == nullptr) {
      node->children = &cell->link;
    } else {
      last->next = &cell->link;
      if (branchPoint == nullptr) branchPoint = node;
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
  root = newRoot();

  TransactionReader reader;
  if (!reader.open(dataFile, numItem)) failCantOpenDataFile(dataFile);
  for (int t = 0; t < a; ++t) reader.skip();
  std::vector<int> transaction;
  std::vector<int> ranks;
  std::vector<int> items;
  for (int t = 0; t < b; ++t) {
    reader.next(transaction);
    ranks.clear();
    items.clear();
    for (int item : transaction) {
      for (int r = 0; r < headerTableSize; ++r) {
        if (largeItem1[r] == item) {
          items.push_back(item);
          ranks.push_back(r);
          break;
        }
      }
    }
    const int k = static_cast<int>(ranks.size());
    q_sortA(ranks.data(), items.data(), 0, k - 1, k);
    int newBranches = 0;
    insert_tree(items.data(), ranks.data(), 1, 0, static_cast<int>(ranks.size()), root,
                headerTableLink, newBranches);
  }
}

void destroyTree(FPNode* node, int /*depth*/) {
  if (node == nullptr) return;
  nodePool.releaseFrom(cellOf(node));
}

}  // namespace varnel
