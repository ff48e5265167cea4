// The main tree built from the range's transactions in rank order.
#include "main_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "compact_tree.h"
#include "parsed_range.h"

namespace varnel {

namespace {

// Headers up to this many ranks have a transaction's ranks put in order through a bit set.
constexpr int kBitSortUpTo = 2048;

}  // namespace

void buildMainTree(int a, int b, MainTree& main, StartThresholds* start) {
  buildMainTree(TransactionSource::fileRange(a, b), main, start);
}

void buildMainTree(const TransactionSource& source, MainTree& main, StartThresholds* start) {
  main = MainTree{};
  ParsedRange range = takeParsedRange(source);

  // Each transaction's items become its ranks, in place.
  std::vector<WeightedPath> paths;
  paths.reserve(source.count > 0 ? static_cast<std::size_t>(source.count) : 0);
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
  {
    std::size_t total = 0;
    for (const WeightedPath& path : paths) total += static_cast<std::size_t>(path.length);
    main.ranks.reset(new int[total]);
    int* at = main.ranks.get();
    for (WeightedPath& path : paths) {
      std::copy(path.ranks, path.ranks + path.length, at);
      path.ranks = at;
      at += path.length;
    }
    range.clear();
  }

  // Two passes over the sorted paths: the first counts the nodes of each rank, the second puts
  // each node in its place in its chain. A path's nodes from common on are new; the previous
  // path's nodes below common are complete once the path leaves them.
  auto commonStart = [](const WeightedPath& path, const WeightedPath* previous) {
    if (previous == nullptr) return 0;
    const int shared = std::min(path.length, previous->length);
    int common = 0;
    while (common < shared && path.ranks[common] == previous->ranks[common]) ++common;
    return common;
  };
  main.chainBegin.assign(static_cast<std::size_t>(headerTableSize) + 1, 0);
  main.singlePath = true;
  std::vector<int> commons(paths.size());  // per path, its common start with the one before
  {
    const WeightedPath* previous = nullptr;
    for (std::size_t p = 0; p < paths.size(); ++p) {
      const WeightedPath& path = paths[p];
      const int common = commonStart(path, previous);
      commons[p] = common;
      if (previous != nullptr && common < previous->length) main.singlePath = false;
      for (int d = common; d < path.length; ++d) ++main.chainBegin[path.ranks[d] + 1];
      previous = &path;
    }
  }
  for (int r = 0; r < headerTableSize; ++r) main.chainBegin[r + 1] += main.chainBegin[r];
  const std::size_t nodes = static_cast<std::size_t>(main.chainBegin[headerTableSize]);
  main.chains.resize(nodes);
  MainTree::Node* const chains = main.chains.data();
  std::vector<int> next(main.chainBegin.begin(), main.chainBegin.end() - 1);
  std::vector<int> open;  // the previous path's nodes, open[d] at level d + 1
  auto close = [&](std::size_t keep) {
    while (open.size() > keep) {
      const int q = open.back();
      const int level = static_cast<int>(open.size());
      if (start != nullptr && start->wants(level)) {
        start->offer(level, chains[q].path[chains[q].depth], chains[q].count);
      }
      open.pop_back();
    }
  };
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const WeightedPath& path = paths[p];
    const int common = commons[p];
    close(static_cast<std::size_t>(common));
    for (int d = 0; d < common; ++d) ++chains[open[d]].count;
    for (int d = common; d < path.length; ++d) {
      const int q = next[path.ranks[d]]++;
      chains[q] = {path.ranks, d, 1};
      open.push_back(q);
    }
  }
  if (main.singlePath) {
    for (const int q : open) {
      main.pathItems.push_back(largeItem1[chains[q].path[chains[q].depth]]);
      main.pathCounts.push_back(chains[q].count);
    }
  }
  close(0);
  std::vector<WeightedPath>().swap(paths);
  if (main.singlePath) {
    std::vector<MainTree::Node>().swap(main.chains);
    main.ranks.reset();
    return;
  }
}

}  // namespace varnel
