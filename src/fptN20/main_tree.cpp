// The main tree built from the range's transactions in rank order.
#include "main_tree.h"

#include <algorithm>
#include <cstddef>

#include "parsed_range.h"

namespace varnel {

namespace {

// A transaction's header ranks, ascending.
struct Path {
  const int* ranks;
  int length;
};

// Whether x comes before y, both with the same first rank.
bool beforeFromSecond(const Path& x, const Path& y) {
  return std::lexicographical_compare(x.ranks + 1, x.ranks + x.length, y.ranks + 1,
                                      y.ranks + y.length);
}

// The paths in ascending order of their ranks: by their first rank through a counting sort, then
// each group by the rest.
void sortPaths(std::vector<Path>& paths, int ranks) {
  std::vector<std::size_t> begin(static_cast<std::size_t>(ranks) + 1, 0);
  for (const Path& path : paths) ++begin[static_cast<std::size_t>(path.ranks[0]) + 1];
  for (int r = 0; r < ranks; ++r) begin[r + 1] += begin[r];
  {
    std::vector<Path> sorted(paths.size());
    std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
    for (const Path& path : paths) sorted[next[path.ranks[0]]++] = path;
    paths.swap(sorted);
  }
  for (int r = 0; r < ranks; ++r) {
    if (begin[r + 1] - begin[r] > 1) {
      std::sort(paths.begin() + static_cast<std::ptrdiff_t>(begin[r]),
                paths.begin() + static_cast<std::ptrdiff_t>(begin[r + 1]), beforeFromSecond);
    }
  }
}

}  // namespace

void buildMainTree(int a, int b, MainTree& main, StartThresholds* start) {
  main = MainTree{};
  ParsedRange range = takeParsedRange(a, b);

  // Each transaction's items become its ranks, in place.
  std::vector<Path> paths;
  paths.reserve(b > 0 ? static_cast<std::size_t>(b) : 0);
  {
    std::vector<int> rankOf(numItem, -1);
    for (int r = 0; r < headerTableSize; ++r) rankOf[largeItem1[r]] = r;
    range.forEach([&](int* transaction, int length) {
      int n = 0;
      for (int k = 0; k < length; ++k) {
        const int rank = rankOf[transaction[k]];
        if (rank >= 0) transaction[n++] = rank;
      }
      if (n == 0) return;
      // Equal ranks carry equal items, so every correct sort gives the same path.
      std::sort(transaction, transaction + n);
      for (int k = 1; k < n; ++k) {
        if (transaction[k] == transaction[k - 1]) main.repeats = true;
      }
      paths.push_back({transaction, n});
    });
  }
  sortPaths(paths, headerTableSize);

  // A path shares with the one before it exactly its longest common start; the nodes of the
  // previous path below that start are complete once the path leaves them.
  std::vector<CompactTree::Node>& nodes = main.tree.nodes;
  std::vector<int> counts;
  nodes.push_back({0, 0});
  counts.push_back(0);
  std::vector<int> open;  // the previous path's nodes, open[d] at level d + 1
  const int* previous = nullptr;
  auto close = [&](std::size_t keep) {
    while (open.size() > keep) {
      const int node = open.back();
      const int level = static_cast<int>(open.size());
      if (start != nullptr && start->wants(level)) {
        start->offer(level, nodes[node].rank, counts[node]);
      }
      open.pop_back();
    }
  };
  for (const Path& path : paths) {
    const std::size_t shared = std::min(open.size(), static_cast<std::size_t>(path.length));
    std::size_t common = 0;
    while (common < shared && path.ranks[common] == previous[common]) ++common;
    close(common);
    for (std::size_t d = 0; d < common; ++d) ++counts[open[d]];
    for (std::size_t d = common; d < static_cast<std::size_t>(path.length); ++d) {
      const int node = static_cast<int>(nodes.size());
      nodes.push_back({d == 0 ? 0 : open[d - 1], path.ranks[d]});
      counts.push_back(1);
      open.push_back(node);
    }
    previous = path.ranks;
  }
  close(0);
  std::vector<Path>().swap(paths);
  range.clear();

  main.singlePath = true;
  for (std::size_t p = 1; p < nodes.size() && main.singlePath; ++p) {
    main.singlePath = nodes[p].parent == static_cast<int>(p) - 1;
  }
  if (main.singlePath) {
    main.pathCounts.assign(counts.begin() + 1, counts.end());
    return;
  }
  main.tree.makeChains(headerTableSize, counts);
}

}  // namespace varnel
