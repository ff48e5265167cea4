// The starting thresholds: small trees worked by hand, and the heap against the plain re-sort
// of N + 1 entries after every offered count on random trees.
#include <random>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

class ThresholdsTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    header_.reset(40);
    root = newRoot();
  }
  void insert(std::vector<int> ranks, int add) {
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

TEST_F(ThresholdsTest, NoNodeAtLevelRealK) {
  insert({0, 1}, 9);
  EXPECT_EQ(start(1, 3), 1);
  EXPECT_EQ(thresholdK[1], 1);
  EXPECT_EQ(thresholdK[2], 1);
}

TEST_F(ThresholdsTest, EverySizeStartsFromTheSameValue) {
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

// The plain way: N + 1 entries of 1; each offered count overwrites entry N and the
// entries are sorted again with q_sort2; the result is entry N - 1.
void offerWithReSort(const FPNode* node, int depth, int k, int n, std::vector<int>& entries) {
  for (const ChildLink* link = node->children; link != nullptr; link = link->next) {
    if (depth == k - 1) {
      entries[n] = link->node->count;
      q_sort2(entries.data(), 0, n, n + 1);
    } else {
      offerWithReSort(link->node, depth + 1, k, n, entries);
    }
  }
}

TEST_F(ThresholdsTest, HeapGivesWhatReSortingGives) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 40; ++trial) {
    resetMinerState();
    header_.reset(40);
    root = newRoot();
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
    std::vector<int> entries(n + 1, 1);
    offerWithReSort(root, 0, k, n, entries);
    EXPECT_EQ(start(n, k), entries[n - 1]) << "trial " << trial;
  }
}

}  // namespace
}  // namespace varnel
