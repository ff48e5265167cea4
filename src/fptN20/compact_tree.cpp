// The compact copy of a tree, made depth first.
#include "compact_tree.h"

#include <utility>

#include "node_pool.h"

namespace varnel {

CompactTree::CompactTree(FPNode* tree, int count) {
  const std::size_t size = nodePool.cellsFrom(cellOf(tree));
  nodes.reserve(size);
  std::vector<int> counts;
  counts.reserve(size);
  // Depth first: a parent is placed before its children.
  std::vector<FPNode*> stack{tree};
  while (!stack.empty()) {
    FPNode* node = stack.back();
    stack.pop_back();
    node->order = static_cast<int>(nodes.size());
    nodes.push_back({node->order == 0 ? 0 : node->parent->order, node->rank});
    counts.push_back(node->count);
    for (ChildLink* link = node->children; link != nullptr; link = link->next) {
      stack.push_back(link->node);
    }
  }
  makeChains(count, counts);
}

void CompactTree::makeChains(int count, const std::vector<int>& counts) {
  chainBegin.assign(count + 1, 0);
  for (std::size_t p = 1; p < nodes.size(); ++p) ++chainBegin[nodes[p].rank + 1];
  for (int i = 0; i < count; ++i) chainBegin[i + 1] += chainBegin[i];
  chainParents.resize(nodes.size() - 1);
  chainCounts.resize(nodes.size() - 1);
  std::vector<int> next(chainBegin.begin(), chainBegin.end() - 1);
  for (std::size_t p = 1; p < nodes.size(); ++p) {
    const int q = next[nodes[p].rank]++;
    chainParents[q] = nodes[p].parent;
    chainCounts[q] = counts[p];
  }
}

bool CompactTree::isSinglePath() const {
  for (std::size_t p = 1; p < nodes.size(); ++p) {
    if (nodes[p].parent != static_cast<int>(p) - 1) return false;
  }
  return true;
}

namespace {

// The rank of path at position depth, -1 past its end (a path sorts before those it starts).
int rankAt(const WeightedPath& path, int depth) {
  return depth < path.length ? path.ranks[depth] : -1;
}

// Groups this small go to an insertion sort.
constexpr std::size_t kInsertionSortBelow = 12;

}  // namespace

void PathSorter::sort(std::vector<WeightedPath>& paths, int positions) {
  if (paths.size() < 2) return;
  if (static_cast<std::size_t>(positions) > 4 * paths.size()) {
    multikeySort(paths.data(), paths.size(), 0);
    return;
  }
  // By the first rank through a counting sort, then each group by the rest.
  begin_.assign(static_cast<std::size_t>(positions) + 1, 0);
  for (const WeightedPath& path : paths) ++begin_[static_cast<std::size_t>(path.ranks[0]) + 1];
  for (int r = 0; r < positions; ++r) begin_[r + 1] += begin_[r];
  sorted_.resize(paths.size());
  for (const WeightedPath& path : paths) sorted_[begin_[path.ranks[0]]++] = path;
  paths.swap(sorted_);
  // begin_[r] is now where group r ends.
  std::size_t first = 0;
  for (int r = 0; r < positions; ++r) {
    const std::size_t end = begin_[r];
    if (end - first > 1) multikeySort(paths.data() + first, end - first, 1);
    first = end;
  }
}

// Three-way radix quicksort: the paths of a task are split by their rank at the task's depth
// into those below, at and above a pivot; those at it go on one position deeper. The ranks at a
// task's depth are read once into keys_, which the partitions move along with the paths: the
// paths lie all over the range, and a partition reads every key of its task.
void PathSorter::multikeySort(WeightedPath* first, std::size_t count, int depth) {
  keys_.resize(count);
  tasks_.clear();
  tasks_.push_back({first, count, depth, false});
  while (!tasks_.empty()) {
    Task task = tasks_.back();
    tasks_.pop_back();
    while (task.count > 1) {
      WeightedPath* const a = task.first;
      int* const key = keys_.data() + (a - first);
      const int d = task.depth;
      const std::size_t n = task.count;
      if (n < kInsertionSortBelow) {
        for (std::size_t i = 1; i < n; ++i) {
          const WeightedPath path = a[i];
          std::size_t j = i;
          while (j > 0 && std::lexicographical_compare(path.ranks + d, path.ranks + path.length,
                                                       a[j - 1].ranks + d,
                                                       a[j - 1].ranks + a[j - 1].length)) {
            a[j] = a[j - 1];
            --j;
          }
          a[j] = path;
        }
        break;
      }
      if (!task.keyed) {
        for (std::size_t i = 0; i < n; ++i) key[i] = rankAt(a[i], d);
      }
      const int x = key[0];
      const int y = key[n / 2];
      const int z = key[n - 1];
      const int pivot = std::max(std::min(x, y), std::min(std::max(x, y), z));
      std::size_t lt = 0;
      std::size_t i = 0;
      std::size_t gt = n;
      while (i < gt) {
        const int r = key[i];
        if (r < pivot) {
          std::swap(a[lt], a[i]);
          std::swap(key[lt], key[i]);
          ++lt;
          ++i;
        } else if (r > pivot) {
          --gt;
          std::swap(a[i], a[gt]);
          std::swap(key[i], key[gt]);
        } else {
          ++i;
        }
      }
      if (lt > 1) tasks_.push_back({a, lt, d, true});
      if (n - gt > 1) tasks_.push_back({a + gt, n - gt, d, true});
      if (pivot < 0) break;  // the paths at the pivot all end here: they are equal
      task = {a + lt, gt - lt, d + 1, false};
    }
  }
}

}  // namespace varnel
