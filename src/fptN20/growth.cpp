// Pattern growth: FP-growth over the main tree and its conditional trees, filling the per-size
// lists while the thresholds rise.
#include <vector>

#include "fptN20.h"

namespace varnel {

namespace {

// The header position whose chain carries item, or -1.
int headerPosition(const HeaderTable& header, int count, int item) {
  for (int l = 0; l < count; ++l) {
    if (header.heads[l] != nullptr && header.heads[l]->item == item) return l;
  }
  return -1;
}

struct Examination {
  FPNode* tree;
  const HeaderTable& header;
  int count;
  int depth;
  std::vector<int>& candidate;
  std::vector<int>& condCounts;
  std::vector<int>& condItems;
};

// Examines header position i. In loop B (cutOff) a support below threshold ends the examination
// before admission and the loop with it: returns false then.
bool examine(const Examination& e, int i, bool cutOff) {
  FPNode* first = e.header.heads[i];
  e.candidate[0] = first->item;
  int support = 0;
  for (FPNode* r = first; r != nullptr; r = r->nodeLink) support += r->count;
  if (cutOff && support < threshold) return false;

  if (e.depth > 0 && support < oldThreshold && support >= thresholdK[e.depth]) {
    addToLargeList(e.candidate.data(), support, e.depth);
  }

  for (int l = 0; l < e.count; ++l) e.condCounts[l] = 0;
  int k = 0;
  for (FPNode* r = first; r != nullptr; r = r->nodeLink) {
    for (FPNode* s = r->parent; s != e.tree; s = s->parent) {
      const int l = headerPosition(e.header, e.count, s->item);
      if (l < 0) continue;
      const int before = e.condCounts[l];
      e.condCounts[l] += r->count;
      if (e.condCounts[l] >= threshold && before < threshold) {
        e.condItems[l] = s->item;
        ++k;
      }
    }
  }
  if (k > 0) {
    q_sortD(e.condCounts.data(), e.condItems.data(), 0, e.count - 1, e.count);
    FPNode* conRoot = nullptr;
    HeaderTable conHeader;
    buildConTree(conRoot, conHeader, k, e.condItems.data(), nullptr, e.tree, e.header, i);
    FPgrowth(conRoot, conHeader, k, e.candidate.data(), e.depth + 1);
    destroyTree(conRoot, 1);
  }
  return true;
}

}  // namespace

void FPgrowth(FPNode* tree, const HeaderTable& header, int count, const int* prefix, int depth) {
  int split = startHeader;
  if (depth >= realK || tree == nullptr) return;

  if (tree->numBranch == 1) {
    // A single path is enumerated, not recursed into. An item listed twice in a transaction
    // makes the path longer than the header.
    std::vector<int> values;
    std::vector<int> counts;
    for (ChildLink* link = tree->children; link != nullptr; link = link->node->children) {
      values.push_back(link->node->item);
      counts.push_back(link->node->count);
    }
    combine(values.data(), counts.data(), 0, static_cast<int>(values.size()), prefix, depth);
    return;
  }

  std::vector<int> candidate(depth + 1);
  for (int d = 0; d < depth; ++d) candidate[d + 1] = prefix[d];
  std::vector<int> condCounts(count);
  std::vector<int> condItems(count);
  const Examination e{tree, header, count, depth, candidate, condCounts, condItems};
  if (split > count) split = count;
  for (int i = split - 1; i >= 0; --i) examine(e, i, false);
  for (int i = split; i < count; ++i) {
    if (!examine(e, i, true)) break;
  }
}

void buildConTree(FPNode*& conRoot, HeaderTable& conHeader, int k, const int* items,
                  const int* /*positions*/, FPNode* tree, const HeaderTable& header, int index) {
  conHeader.reset(k);
  conRoot = newRoot();
  std::vector<int> pathItems;
  std::vector<int> pathRanks;
  for (FPNode* s = header.heads[index]; s != nullptr; s = s->nodeLink) {
    pathItems.clear();
    pathRanks.clear();
    for (FPNode* p = s->parent; p != tree; p = p->parent) {
      for (int j = 0; j < k; ++j) {
        if (items[j] == p->item) {
          pathItems.push_back(p->item);
          pathRanks.push_back(j);
          break;
        }
      }
    }
    const int length = static_cast<int>(pathItems.size());
    q_sortA(pathRanks.data(), pathItems.data(), 0, length - 1, length);
    int newBranches = 0;
    insert_tree(pathItems.data(), pathRanks.data(), s->count, 0, length, conRoot, conHeader,
                newBranches);
  }
}

void combine(const int* values, const int* counts, int start, int n, const int* prefix, int depth) {
  if (depth >= realK || start == n) return;
  std::vector<int> candidate(depth + 1);
  for (int d = 0; d < depth; ++d) candidate[d + 1] = prefix[d];
  for (int p = start; p < n; ++p) {
    candidate[0] = values[p];
    if (depth > 0 && counts[p] < oldThreshold && counts[p] >= thresholdK[depth]) {
      addToLargeList(candidate.data(), counts[p], depth);
    }
    combine(values, counts, p + 1, n, candidate.data(), depth + 1);
  }
}

}  // namespace varnel
