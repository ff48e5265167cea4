// The FP-tree: shapes, counts and leaf counts of small examples, chains in creation
// order, crowded nodes, a random comparison with a plain trie, and paths of any length.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "header_table.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::runCaptured;

// "item:count/numBranch(children)" for node's subtree, children in list order.
std::string shape(const FPNode* node) {
  std::string text;
  // The root is the one node without a parent. It is printed with its leaf count alone, so the
  // text of a bare tree is "root/1".
  if (node->parent != nullptr) {
    text = std::to_string(node->item) + ":" + std::to_string(node->count) + "/" +
           std::to_string(node->numBranch);
  } else {
    text = "root/" + std::to_string(node->numBranch);
  }
  if (node->children != nullptr) {
    text += "(";
    for (const ChildLink* link = node->children; link != nullptr; link = link->next) {
      if (link != node->children) text += " ";
      text += shape(link->node);
    }
    text += ")";
  }
  return text;
}

// "item:count" of every node in chain rank, in chain order.
std::string chain(const HeaderTable& header, int rank) {
  std::string text;
  for (const FPNode* n = header.heads[rank]; n != nullptr; n = n->nodeLink) {
    if (!text.empty()) text += " ";
    text += std::to_string(n->item) + ":" + std::to_string(n->count);
  }
  return text;
}

// Each test starts from a bare root and a header table of kRanks empty chains. insert() feeds
// both, so shape() and chain() can be checked against the same sequence of paths.
class TreeTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    header_.reset(kRanks);
    root_ = newRoot();
  }
  // Inserts a path given by ranks (item = 10 + rank) with weight add; returns the counter.
  int insert(std::vector<int> ranks, int add = 1) {
    std::vector<int> items;
    for (int r : ranks) items.push_back(10 + r);
    // Set to 0 for each path, so the value returned counts the leaves this one insertion added,
    // not a running total.
    int newBranches = 0;
    insert_tree(items.data(), ranks.data(), add, 0, static_cast<int>(ranks.size()), root_, header_,
                newBranches);
    return newBranches;
  }

  static constexpr int kRanks = 40;
  HeaderTable header_;
  FPNode* root_ = nullptr;
};

// Ranks, not items: insert() adds 10, so these appear as 10, 11 and 13 in the expected texts.
constexpr int A = 0, B = 1, D = 3;

TEST_F(TreeTest, EmptyTreeIsABareRoot) {
  EXPECT_EQ(shape(root_), "root/1");
  for (int r = 0; r < kRanks; ++r) EXPECT_EQ(header_.heads[r], nullptr);
}

TEST_F(TreeTest, IdenticalTransactionsShareOnePath) {
  EXPECT_EQ(insert({A, B}), 0);
  EXPECT_EQ(insert({A, B}), 0);
  EXPECT_EQ(shape(root_), "root/1(10:2/1(11:2/1))");
}

TEST_F(TreeTest, ADivergingPathAddsALeafUpToTheRoot) {
  insert({A, B});
  // A is shared and its count goes to 2. D is a second child beside B, so both A and the root go
  // from one leaf to two.
  EXPECT_EQ(insert({A, D}), 1);
  EXPECT_EQ(shape(root_), "root/2(10:2/2(11:1/1 13:1/1))");
}

TEST_F(TreeTest, APathEndingInsideTheTreeOnlyCounts) {
  insert({A, B});
  EXPECT_EQ(insert({A}), 0);
  EXPECT_EQ(shape(root_), "root/1(10:2/1(11:1/1))");
}

TEST_F(TreeTest, ExtendingALeafStartsNoBranch) {
  insert({A, B});
  // The old leaf B gets its first child, which moves the end of the path instead of adding one.
  // The leaf counts stay 1 and only the counts of A and B rise.
  EXPECT_EQ(insert({A, B, D}), 0);
  EXPECT_EQ(shape(root_), "root/1(10:2/1(11:2/1(13:1/1)))");
}

TEST_F(TreeTest, ABranchBelowTheRootCountsAtTheRootToo) {
  insert({B});
  // A is new at the root and D merely extends it, so a path with two new nodes adds one leaf. Both
  // new nodes start at the weight 3.
  EXPECT_EQ(insert({A, D}, 3), 1);
  EXPECT_EQ(shape(root_), "root/2(11:1/1 10:3/1(13:3/1))");
}

TEST_F(TreeTest, AnItemListedTwiceGivesTwoNodesInItsChain) {
  // The second B becomes a child of the first rather than raising its count. The two paths
  // therefore put four nodes in the chain of B, and a path holding the same rank twice sets
  // repeats.
  insert({A, B, B});
  insert({B, B});
  EXPECT_EQ(shape(root_), "root/2(10:1/1(11:1/1(11:1/1)) 11:1/1(11:1/1))");
  EXPECT_EQ(chain(header_, B), "11:1 11:1 11:1 11:1");
  EXPECT_TRUE(header_.repeats);
}

TEST_F(TreeTest, ChainsAndChildListsAreInCreationOrder) {
  // The weights 1, 2, 4 and 8 show which path made each node and which paths share one: A has 6 =
  // 2 + 4, while the chain of D lists its four nodes in the order of the inserts.
  insert({B, D});
  insert({A, D}, 2);
  insert({A, B, D}, 4);
  insert({D}, 8);
  EXPECT_EQ(chain(header_, D), "13:1 13:2 13:4 13:8");
  EXPECT_EQ(chain(header_, B), "11:1 11:4");
  EXPECT_EQ(shape(root_), "root/4(11:1/1(13:1/1) 10:6/2(13:2/1 11:4/1(13:4/1)) 13:8/1)");
  EXPECT_FALSE(header_.repeats);
}

TEST_F(TreeTest, CrowdedNodesFindTheirChildren) {
  // More children below A than are searched one by one, each inserted twice.
  for (int round = 0; round < 2; ++round) {
    // The second round must find all 29 children again. A missed one would show up as a twin node
    // with count 1 and as a leaf count above 29, while A itself is counted 2 * 29 = 58 times.
    for (int r = 1; r < 30; ++r) insert({A, r, r + 1 < kRanks ? r + 1 : r});
  }
  std::string expected = "root/29(10:58/29(";
  for (int r = 1; r < 30; ++r) {
    if (r > 1) expected += " ";
    expected += std::to_string(10 + r) + ":2/1(" + std::to_string(11 + r) + ":2/1)";
  }
  EXPECT_EQ(shape(root_), expected + "))");
}

TEST_F(TreeTest, DestroyingNoTreeDoesNothing) {
  destroyTree(nullptr, 1);
  insert({A});
  EXPECT_EQ(shape(root_), "root/1(10:1/1)");
}

// A plain trie of the same paths.
struct Trie {
  int count = 0;
  std::map<int, Trie> children;
  int leaves() const {
    // A trie without children counts as one leaf, as a bare root has numBranch 1. This keeps the
    // comparison valid even for an empty tree.
    if (children.empty()) return 1;
    int n = 0;
    for (const auto& [rank, child] : children) n += child.leaves();
    return n;
  }
};

// Compares node's subtree with trie: counts, leaf counts, children (by rank).
void expectSame(const FPNode* node, const Trie& trie) {
  EXPECT_EQ(node->numBranch, trie.leaves());
  std::map<int, const FPNode*> children;
  int childCounts = 0;
  for (const ChildLink* link = node->children; link != nullptr; link = link->next) {
    EXPECT_EQ(link->node->parent, node);
    // emplace reports false when the rank is already in the map, which is how two siblings that
    // should have been one node are noticed.
    EXPECT_TRUE(children.emplace(link->node->rank, link->node).second) << "two children alike";
    if (node->parent != nullptr) {
      // Equal ranks are allowed because a repeated item is nested below itself.
      EXPECT_GE(link->node->rank, node->rank);
    }
    childCounts += link->node->count;
  }
  if (node->parent != nullptr) {
    // Paths may end at this node, so its count can exceed the sum of its children, but never fall
    // below it.
    EXPECT_GE(node->count, childCounts);
  }
  ASSERT_EQ(children.size(), trie.children.size());
  for (const auto& [rank, child] : trie.children) {
    // Must come before children[rank], which would otherwise insert a null pointer for a missing
    // rank and dereference it.
    ASSERT_EQ(children.count(rank), 1u);
    EXPECT_EQ(children[rank]->count, child.count);
    expectSame(children[rank], child);
  }
}

TEST_F(TreeTest, RandomPathsGiveTheTrieOfThePaths) {
  // The fixed seed gives the same 600 paths in every run, so a failure can be repeated.
  std::mt19937 random(3);
  Trie trie;
  std::vector<int> supports(kRanks, 0);
  for (int t = 0; t < 600; ++t) {
    std::vector<int> ranks;
    // Lengths are 0 to 6, so empty paths are inserted too. They must leave the tree as it is, just
    // as the loop over the trie does nothing for them.
    const int length = static_cast<int>(random() % 7);
    for (int i = 0; i < length; ++i) ranks.push_back(static_cast<int>(random() % 12));
    // Paths run in ascending rank, which the rank check in expectSame relies on. Sorting also puts
    // repeated ranks next to each other.
    std::sort(ranks.begin(), ranks.end());
    const int add = 1 + static_cast<int>(random() % 3);
    insert(ranks, add);
    Trie* at = &trie;
    for (int r : ranks) {
      at = &at->children[r];
      at->count += add;
      // Added once per occurrence: ranks {4, 4} with weight 2 add 4 to supports[4], matching the
      // two nodes of count 2 that the path passes in that chain.
      supports[r] += add;
    }
  }
  expectSame(root_, trie);
  for (int r = 0; r < kRanks; ++r) {
    int sum = 0;
    for (const FPNode* n = header_.heads[r]; n != nullptr; n = n->nodeLink) {
      EXPECT_EQ(n->rank, r);
      sum += n->count;
      // The last node of a chain must be the recorded tail. Ranks 12 and up are not drawn, so
      // their chains must be empty and sum to 0.
      if (n->nodeLink == nullptr) {
        EXPECT_EQ(header_.tails[r], n);
      }
    }
    EXPECT_EQ(sum, supports[r]);
  }
}

TEST_F(TreeTest, PathsOfAnyLengthAreInsertedWithoutRecursion) {
  constexpr int kLength = 300000;
  // The fixture's table has only kRanks chains, so this test needs its own table and root, and
  // destroys that tree itself at the end.
  HeaderTable header;
  header.reset(kLength);
  FPNode* root = newRoot();
  std::vector<int> ranks(kLength);
  for (int r = 0; r < kLength; ++r) ranks[r] = r;
  int newBranches = 0;
  insert_tree(ranks.data(), ranks.data(), 1, 0, kLength, root, header, newBranches);
  // Leaves the long path half-way: every ancestor of the branch point gains a leaf.
  ranks[kLength / 2] = kLength - 1;
  newBranches = 0;
  insert_tree(ranks.data(), ranks.data(), 1, 0, kLength / 2 + 1, root, header, newBranches);
  EXPECT_EQ(newBranches, 1);
  EXPECT_EQ(root->numBranch, 2);
  // The chain's first node is the end of the long path, created before the short path's leaf of
  // the same rank. The new branch must not have changed its leaf count.
  EXPECT_EQ(header.heads[kLength - 1]->numBranch, 1);
  destroyTree(root, 1);
}

TEST_F(TreeTest, BuildTreeLoadsTheRangeInRankOrder) {
  // Supports: item 2: 3, item 0: 2, item 1: 1; item 3 outside the range.
  writeData({{3}, {0, 2}, {1, 2, 0}, {2}, {3, 3}});
  configure(2, 3, 4);
  auto run = runCaptured([] {
    // pass1 comes first because buildTree needs the ranks it derives from the supports: item 2
    // gets rank 0, item 0 rank 1 and item 1 rank 2. The checks below read the globals both calls
    // leave behind, so root here is not the fixture's root_.
    pass1(1, 3);
    buildTree(1, 3);
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(headerTableSize, 3);
  // In rank order the three transactions read 2 0, then 2 0 1, then 2. Each is a prefix of the
  // longest, which leaves a single path with counts 3, 2 and 1.
  EXPECT_EQ(shape(root), "root/1(2:3/1(0:2/1(1:1/1)))");
  EXPECT_EQ(chain(headerTableLink, 0), "2:3");
  EXPECT_EQ(chain(headerTableLink, 2), "1:1");
}

TEST_F(TreeTest, BuildTreeOfAnEmptyRange) {
  writeData({{0, 1}});
  configure(2, 3, 2);
  auto run = runCaptured([] {
    // The range starts just behind the only transaction and holds none, so no item gets a rank and
    // the tree stays a bare root.
    pass1(1, 0);
    buildTree(1, 0);
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(shape(root), "root/1");
  EXPECT_EQ(headerTableLink.size(), 0);
}

}  // namespace
}  // namespace varnel
