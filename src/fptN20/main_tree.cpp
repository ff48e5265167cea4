// The main tree built from the range's transactions in rank order.
#include "main_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "parsed_range.h"

namespace varnel {

namespace {

// Headers up to this many ranks have a transaction's ranks put in order through a bit set.
constexpr int kBitSortUpTo = 2048;

}  // namespace

void buildMainTree(int a, int b, MainTree& main, StartThresholds* start) {
  main = MainTree{};
  ParsedRange range = takeParsedRange(a, b);

  // Each transaction's items become its ranks, in place.
  std::vector<WeightedPath> paths;
  paths.reserve(b > 0 ? static_cast<std::size_t>(b) : 0);
  {
    std::vector<int> rankOf(numItem, -1);
    for (int r = 0; r < headerTableSize; ++r) rankOf[largeItem1[r]] = r;
    // With few ranks a transaction's ranks are put in order through a bit set, unless one of
    // them comes twice.
    const std::size_t words =
        headerTableSize <= kBitSortUpTo ? (static_cast<std::size_t>(headerTableSize) + 63) / 64 : 0;
    std::vector<std::uint64_t> bits(words, 0);
    range.forEach([&](int* transaction, int length) {
      int n = 0;
      bool twice = words == 0;
      for (int k = 0; k < length; ++k) {
        const int rank = rankOf[transaction[k]];
        if (rank < 0) continue;
        transaction[n++] = rank;
        if (twice) continue;
        std::uint64_t& word = bits[static_cast<std::size_t>(rank) >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (rank & 63);
        if ((word & bit) != 0) twice = true;
        word |= bit;
      }
      if (n == 0) return;
      if (!twice) {
        int at = 0;
        for (std::size_t w = 0; w < words; ++w) {
          for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            transaction[at++] = static_cast<int>(w * 64) + __builtin_ctzll(word);
          }
          bits[w] = 0;
        }
      } else {
        std::fill(bits.begin(), bits.end(), 0);
        // Equal ranks carry equal items, so every correct sort gives the same path.
        std::sort(transaction, transaction + n);
        for (int k = 1; k < n; ++k) {
          if (transaction[k] == transaction[k - 1]) main.repeats = true;
        }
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
