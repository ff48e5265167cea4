// Trees built from sorted paths: the path sort against std::sort, the tree it gives against a
// plain trie of the paths, the main tree's chains against the trie of the range's transactions,
// and a list's cut against the cut of the whole list order.
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "compact_tree.h"
#include "main_tree.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

using Path = std::vector<int>;
// Root path -> count, of every node but the root.
using Nodes = std::map<Path, int>;

// Equal paths compare false both ways, so std::is_sorted accepts them side by side; {0, 1} comes
// before {0, 1, 2}.
bool lexicographicallyBefore(const WeightedPath& x, const WeightedPath& y) {
  return std::lexicographical_compare(x.ranks, x.ranks + x.length, y.ranks, y.ranks + y.length);
}

// Adds a path's count to each of its nonempty prefixes, so a node's count is the total of the
// paths through it: {0, 1} with 2 and {0, 2} with 3 give {0} 5, {0, 1} 2 and {0, 2} 3. An empty
// path adds nothing.
Nodes trieOf(const std::vector<Path>& paths, const std::vector<int>& counts) {
  Nodes nodes;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    for (std::size_t d = 1; d <= paths[p].size(); ++d) {
      nodes[Path(paths[p].begin(), paths[p].begin() + static_cast<std::ptrdiff_t>(d))] += counts[p];
    }
  }
  return nodes;
}

// ranks must be above commonStart, because randomPaths takes a remainder by their difference.
// maxLength covers only the ranks drawn after the common start, so LongSharedStarts can reach 60 +
// 20 = 80 ranks.
struct PathCase {
  const char* name;
  int paths;
  int ranks;        // ranks are below this
  int maxLength;    // at least 1
  int commonStart;  // ranks every path starts with, to make long shared prefixes
  bool twice;       // whether a rank may repeat within a path
};

class SortedPathsTest : public ::testing::TestWithParam<PathCase> {};

// Random ascending paths of the case, with weights.
std::vector<Path> randomPaths(const PathCase& c, std::mt19937& random) {
  std::vector<Path> paths;
  for (int p = 0; p < c.paths; ++p) {
    Path path;
    for (int r = 0; r < c.commonStart; ++r) path.push_back(r);
    const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(c.maxLength));
    for (int i = 0; i < length; ++i) {
      path.push_back(c.commonStart +
                     static_cast<int>(random() % static_cast<unsigned>(c.ranks - c.commonStart)));
    }
    std::sort(path.begin(), path.end());
    if (!c.twice) path.erase(std::unique(path.begin(), path.end()), path.end());
    paths.push_back(path);
  }
  return paths;
}

TEST_P(SortedPathsTest, SortGivesTheLexicographicOrderAndTheTreeTheTrie) {
  const PathCase& c = GetParam();
  std::mt19937 random(11);
  const std::vector<Path> paths = randomPaths(c, random);
  std::vector<int> weights;
  std::vector<WeightedPath> sorted;
  // Each WeightedPath points into its path's own storage, so paths must stay alive and unchanged
  // until the last use of sorted.
  for (const Path& path : paths) {
    weights.push_back(1 + static_cast<int>(random() % 4));
    sorted.push_back({path.data(), static_cast<int>(path.size()), weights.back()});
  }
  PathSorter sorter;
  sorter.sort(sorted, c.ranks);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), lexicographicallyBefore));
  std::vector<Path> seen;
  std::vector<int> seenWeights;
  for (const WeightedPath& path : sorted) {
    seen.emplace_back(path.ranks, path.ranks + path.length);
    seenWeights.push_back(path.count);
  }
  // The same paths with the same weights (a permutation of them).
  EXPECT_EQ(trieOf(seen, seenWeights), trieOf(paths, weights));

  CompactTree tree;
  std::vector<int> counts;
  std::vector<int> open;
  // The root's -1 makes a close of node 0 fail the check below. 0 marks a node not closed yet,
  // which works because real levels start at 1.
  std::vector<int> closedAt(1, -1);  // per node, the level it was closed at
  buildSortedPaths(sorted, tree, counts, open, [&](int level, int node) {
    closedAt.resize(std::max(closedAt.size(), static_cast<std::size_t>(node) + 1), 0);
    EXPECT_EQ(closedAt[node], 0) << "closed twice";
    closedAt[node] = level;
  });
  ASSERT_EQ(counts.size(), tree.nodes.size());
  Nodes built;
  std::vector<Path> rootPaths(tree.nodes.size());
  for (std::size_t p = 1; p < tree.nodes.size(); ++p) {
    // A parent's index below its child's lets one ascending pass build the root paths: the
    // parent's path is complete when the child extends it.
    ASSERT_LT(tree.nodes[p].parent, static_cast<int>(p));
    rootPaths[p] = rootPaths[tree.nodes[p].parent];
    rootPaths[p].push_back(tree.nodes[p].rank);
    EXPECT_EQ(closedAt[p], static_cast<int>(rootPaths[p].size()));
    // built keeps one entry per path, so a duplicate node would drop out of the comparison below
    // unless it is caught here.
    EXPECT_TRUE(built.emplace(rootPaths[p], counts[p]).second) << "two nodes for one path";
  }
  EXPECT_EQ(built, trieOf(paths, weights));
  EXPECT_EQ(tree.isSinglePath(), paths.size() == 1);
}

// FewRanksManyEqualPaths allows only 6 + 15 + 20 + 15 = 56 different paths, so its 500 must
// contain equal ones whose weights add up in shared nodes. In RanksListedTwice a path of 9 or 10
// draws from 8 ranks has to repeat one.
INSTANTIATE_TEST_SUITE_P(Cases, SortedPathsTest,
                         ::testing::Values(PathCase{"FewRanksManyEqualPaths", 500, 6, 4, 0, false},
                                           PathCase{"ManyRanksFewPaths", 40, 5000, 6, 0, false},
                                           PathCase{"LongSharedStarts", 200, 200, 20, 60, false},
                                           PathCase{"RanksListedTwice", 300, 8, 10, 0, true},
                                           PathCase{"OnePath", 1, 10, 5, 0, false}),
                         [](const ::testing::TestParamInfo<PathCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

class MainTreeTest : public testing::MinerTest {};

// The nodes of the main tree as root paths of ranks with their counts.
Nodes mainTreeNodes(const MainTree& tree) {
  Nodes nodes;
  for (const MainTree::Node& node : tree.chains) {
    // depth is 0 at the first rank, so a root path has depth + 1 ranks. Entries with the same path
    // are added together: this checks the count per path, not how many entries carry it.
    nodes[Path(node.path, node.path + node.depth + 1)] += node.count;
  }
  return nodes;
}

TEST_F(MainTreeTest, ChainsHoldTheTrieOfTheRangeInRankOrder) {
  struct Case {
    const char* name;
    testing::Transactions transactions;
    bool singlePath;
    bool asWritten;  // the legacy setting: an item listed twice stays in the transaction
  };
  const std::vector<Case> cases = {
      {"Branches", {{0, 1, 2}, {2, 0}, {1}, {3, 1, 0}, {}, {2, 1}, {0, 1, 2}}, false, false},
      {"ItemListedTwice", {{0, 0, 1}, {1, 0}, {2, 1, 1}, {0, 1}}, false, true},
      {"ItemListedTwiceOfASet", {{0, 0, 1}, {1, 0}, {2, 1, 1}, {0, 1}}, false, false},
      {"OnePath", {{0, 1}, {1, 0, 2}, {0}, {0, 2, 1}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetMinerState();
    writeData(c.transactions);
    configure(2, 3, 4);
    legacy = c.asWritten;
    oldThreshold = 1000;
    testing::runCaptured([&] {
      pass1(0, static_cast<int>(c.transactions.size()));
      return 0;
    });
    std::vector<int> rankOf(4, -1);
    for (int r = 0; r < headerTableSize; ++r) rankOf[largeItem1[r]] = r;
    std::vector<Path> paths;
    bool repeats = false;
    for (const auto& transaction : c.transactions) {
      Path path;
      for (int item : transaction) path.push_back(rankOf[item]);
      std::sort(path.begin(), path.end());
      if (!c.asWritten) path.erase(std::unique(path.begin(), path.end()), path.end());
      repeats = repeats || std::adjacent_find(path.begin(), path.end()) != path.end();
      paths.push_back(path);
    }
    MainTree tree;
    StartThresholds start;
    buildMainTree(0, static_cast<int>(c.transactions.size()), tree, &start);
    start.finish();
    EXPECT_EQ(tree.repeats, repeats);
    ASSERT_EQ(tree.singlePath, c.singlePath);
    const Nodes expected = trieOf(paths, std::vector<int>(paths.size(), 1));
    if (c.singlePath) {
      // The longest path, from the root down.
      std::vector<int> counts;
      std::vector<int> items;
      for (const auto& [path, count] : expected) {
        counts.push_back(count);
        items.push_back(largeItem1[path.back()]);
      }
      EXPECT_EQ(tree.pathCounts, counts);
      EXPECT_EQ(tree.pathItems, items);
      continue;
    }
    EXPECT_EQ(mainTreeNodes(tree), expected);
    ASSERT_EQ(tree.chainBegin.size(), static_cast<std::size_t>(headerTableSize) + 1);
    for (int r = 0; r < headerTableSize; ++r) {
      for (int q = tree.chainBegin[r]; q < tree.chainBegin[r + 1]; ++q) {
        EXPECT_EQ(tree.chains[q].path[tree.chains[q].depth], r);
      }
    }
    destroy();
  }
}

// A list's cut as the whole list order cut after the N-th entry and its ties.
std::vector<int> cutOfTheWholeOrder(int index) {
  const std::vector<LargeNode>& entries = largeItemset[index].entries;
  std::vector<int> order = largeListOrder(index);
  std::vector<int> kept;
  int cut = 0;
  // j counts from 1, as N does. With N 3 and supports 9, 7, 7, 7, 5 the cut becomes 7 at j 3, the
  // fourth entry is kept as a tie and the 5 ends the loop. For N below 1 the cut stays 0, which no
  // positive support falls under, so the whole order is kept.
  for (std::size_t j = 1; j <= order.size(); ++j) {
    const int support = entries[order[j - 1]].support;
    if (static_cast<int>(j) == N) {
      cut = support;
    } else if (static_cast<int>(j) > N && support < cut) {
      break;
    }
    kept.push_back(order[j - 1]);
  }
  return kept;
}

TEST_F(MainTreeTest, ACutIsTheWholeOrderCutAfterTheNthEntryAndItsTies) {
  std::mt19937 random(5);
  // N below 1 and N above the 60 entries both keep the whole list. With spread 1 all supports tie,
  // so each N here keeps all 60.
  for (int n : {-1, 0, 1, 3, 10, 40, 100}) {
    for (int spread : {1, 3, 50}) {
      SCOPED_TRACE(::testing::Message() << "N " << n << ", supports 1 .. " << spread);
      largeItemset.assign(2, LargeList{});
      N = n;
      LargeList& list = largeItemset[1];
      for (int e = 0; e < 60; ++e) {
        list.entries.push_back({1 + static_cast<int>(random() % spread)});
        list.items.insert(list.items.end(), {e, e + 1});
      }
      EXPECT_EQ(largeListCut(1), cutOfTheWholeOrder(1));
    }
  }
}

}  // namespace
}  // namespace varnel
