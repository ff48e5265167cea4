// The starting thresholds: small trees worked by hand, and the heaps against the plain re-sort
// of N + 1 entries after every offered count on random trees. Sound runs start each size at its
// own tree level; legacy runs start every size at level realK.
#include <random>
#include <vector>

#include "header_table.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

class ThresholdsTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    header_.reset(40);
    root = newRoot();
    support1.assign(40, 0);
    oldThreshold = 1 << 30;  // nothing is too frequent to list unless a test says so
  }
  // Inserts a path of ranks with count add; support1 follows, as the first pass would give it.
  void insert(std::vector<int> ranks, int add) {
    for (int r : ranks) support1[r] += add;
    int newBranches = 0;
    insert_tree(ranks.data(), ranks.data(), add, 0, static_cast<int>(ranks.size()), root, header_,
                newBranches);
  }
  int start(int n, int k) {
    N = n;
    realK = k;
    initThresholdK();
    return threshold;
  }
  HeaderTable header_;
};

TEST_F(ThresholdsTest, TheNthLargestCountAtLevelRealK) {
  insert({0, 1}, 5);
  insert({0, 2}, 3);
  insert({3, 4}, 8);
  insert({3, 5}, 3);
  insert({6}, 50);  // above level 2: not offered
  EXPECT_EQ(start(2, 2), 5);
  EXPECT_EQ(thresholdK[1], 5);
  EXPECT_EQ(start(4, 2), 3);
  EXPECT_EQ(start(5, 2), 1);  // fewer nodes than N
}

TEST_F(ThresholdsTest, EqualCounts) {
  insert({0, 1}, 4);
  insert({0, 2}, 4);
  EXPECT_EQ(start(2, 2), 4);
}

TEST_F(ThresholdsTest, EachSizeStartsFromItsOwnLevel) {
  insert({0, 1}, 9);
  EXPECT_EQ(start(1, 3), 1);
  EXPECT_EQ(thresholdK[1], 9);  // level 2: the one node {0, 1}
  EXPECT_EQ(thresholdK[2], 1);  // no node at level 3
  insert({0, 1, 2}, 6);
  insert({0, 1, 3}, 7);
  EXPECT_EQ(start(1, 3), 7);
  EXPECT_EQ(thresholdK[1], 22);
  EXPECT_EQ(thresholdK[2], 7);
  EXPECT_EQ(start(2, 3), 1);  // level 2 has a single node
  EXPECT_EQ(thresholdK[2], 6);
}

TEST_F(ThresholdsTest, NodesOfItemsTooFrequentToListAreNotCounted) {
  // With oldThreshold 10 an itemset of support 10 or more is never listed. The node {0, 1} has
  // count 8, but item 1 has support 12: {0, 1} might reach 10, so only {0, 2} vouches for size 2.
  insert({0, 1}, 8);
  insert({1}, 4);
  insert({0, 2}, 3);
  oldThreshold = 10;
  EXPECT_EQ(start(1, 2), 3);
  oldThreshold = 13;  // now item 1 is listable: its node counts
  EXPECT_EQ(start(1, 2), 8);
  legacy = true;  // the first-described start counts every node
  oldThreshold = 10;
  EXPECT_EQ(start(1, 2), 8);
}

TEST_F(ThresholdsTest, LegacyNoNodeAtLevelRealK) {
  legacy = true;
  insert({0, 1}, 9);
  EXPECT_EQ(start(1, 3), 1);
  EXPECT_EQ(thresholdK[1], 1);
  EXPECT_EQ(thresholdK[2], 1);
}

TEST_F(ThresholdsTest, LegacyEverySizeStartsFromTheSameValue) {
  legacy = true;
  insert({0, 1, 2}, 6);
  insert({0, 1, 3}, 7);
  EXPECT_EQ(start(1, 3), 7);
  EXPECT_EQ(thresholdK[1], 7);
  EXPECT_EQ(thresholdK[2], 7);
  EXPECT_TRUE(arrThresholdK.empty());
}

TEST_F(ThresholdsTest, RealKBelowTwoStartsAtOne) {
  insert({0}, 9);
  EXPECT_EQ(start(1, 1), 1);
  EXPECT_EQ(start(1, 0), 1);
}

// The plain way: N + 1 entries of 1; each count offered from level `level` overwrites entry N
// and the entries are sorted again with q_sort2; the result is entry N - 1.
void offerWithReSort(const FPNode* node, int depth, int level, int n, std::vector<int>& entries) {
  for (const ChildLink* link = node->children; link != nullptr; link = link->next) {
    if (depth == level - 1) {
      entries[n] = link->node->count;
      q_sort2(entries.data(), 0, n, n + 1);
    } else {
      offerWithReSort(link->node, depth + 1, level, n, entries);
    }
  }
}

int reSorted(const FPNode* node, int level, int n) {
  std::vector<int> entries(n + 1, 1);
  offerWithReSort(node, 0, level, n, entries);
  return entries[n - 1];
}

TEST_F(ThresholdsTest, HeapsGiveWhatReSortingGives) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 80; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    resetMinerState();
    legacy = trial % 2 == 1;
    header_.reset(40);
    root = newRoot();
    support1.assign(40, 0);
    oldThreshold = 1 << 30;
    const int paths = 1 + static_cast<int>(random() % 80);
    for (int p = 0; p < paths; ++p) {
      std::vector<int> ranks;
      const int length = 1 + static_cast<int>(random() % 5);
      for (int i = 0; i < length; ++i) ranks.push_back(static_cast<int>(random() % 8));
      std::sort(ranks.begin(), ranks.end());
      insert(ranks, 1 + static_cast<int>(random() % 6));
    }
    const int n = 1 + static_cast<int>(random() % 12);
    const int k = 2 + static_cast<int>(random() % 3);
    const int least = start(n, k);
    int expectedLeast = reSorted(root, k, n);
    for (int s = 2; s <= k; ++s) {
      const int expected = reSorted(root, legacy ? k : s, n);
      EXPECT_EQ(thresholdK[s - 1], expected) << "size " << s;
      expectedLeast = std::min(expectedLeast, expected);
    }
    EXPECT_EQ(least, expectedLeast);
  }
}

}  // namespace
}  // namespace varnel
