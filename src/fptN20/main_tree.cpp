// The main tree built from the range's transactions in rank order.
#include "main_tree.h"

#include <algorithm>
#include <cstddef>

#include "parsed_range.h"

namespace varnel {

void buildMainTree(int a, int b, MainTree& main, StartThresholds* start) {
  main = MainTree{};
  ParsedRange range = takeParsedRange(a, b);

  // Each transaction's items become its ranks, in place.
  std::vector<WeightedPath> paths;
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
      paths.push_back({transaction, n, 1});
    });
  }
  PathSorter().sort(paths, headerTableSize);

  std::vector<int> counts;
  std::vector<int> open;
  const std::vector<CompactTree::Node>& nodes = main.tree.nodes;
  buildSortedPaths(paths, main.tree, counts, open, [&](int level, int node) {
    if (start != nullptr && start->wants(level)) {
      start->offer(level, nodes[node].rank, counts[node]);
    }
  });
  std::vector<WeightedPath>().swap(paths);
  range.clear();

  main.singlePath = main.tree.isSinglePath();
  if (main.singlePath) {
    main.pathCounts.assign(counts.begin() + 1, counts.end());
    return;
  }
  main.tree.makeChains(headerTableSize, counts);
}

}  // namespace varnel
