// The first pass: ranks and their ties, realK, the size-1 answer count, the header size, the list
// limits with their wrapping arithmetic, the statistics lines and the failures.
#include <string>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::runCaptured;
using testing::Transactions;

class FirstPassTest : public testing::MinerTest {
 protected:
  testing::GuardedRun pass(int a, int b) {
    return runCaptured([&] {
      pass1(a, b);
      return 0;
    });
  }
};

// Item supports 7 (item 0), 0 (1), 3 (2), 9 (3), 0 (4), 7 (5), 7 (6).
Transactions supportsNineSevensThree() {
  Transactions t;
  for (int i = 0; i < 9; ++i) {
    std::vector<int> items = {3};
    if (i < 7) items.insert(items.end(), {0, 5, 6});
    if (i < 3) items.push_back(2);
    t.push_back(items);
  }
  return t;
}

TEST_F(FirstPassTest, RanksFollowTheMinerSortAndCountTheTies) {
  writeData(supportsNineSevensThree());
  for (auto [n, large] : {std::pair{2, 4}, {5, 5}, {1, 1}, {7, 7}}) {
    configure(n, 3, 7);
    auto run = pass(0, 9);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(support1, (std::vector<int>{9, 7, 7, 7, 3, 0, 0}));
    // The order of the tied items is the one q_sortD gives the initial arrays.
    std::vector<int> keys = {7, 0, 3, 9, 0, 7, 7};
    std::vector<int> ids = {0, 1, 2, 3, 4, 5, 6};
    q_sortD(keys.data(), ids.data(), 0, 6, 7);
    EXPECT_EQ(largeItem1, ids);
    EXPECT_EQ(numLarge[0], large) << "N " << n;
    EXPECT_EQ(headerTableSize, 5);
    EXPECT_EQ(run.out, "maxSize = 5\nrealK = 3\n\nheaderTableSize=5\nnumLarge[0]=" +
                           std::to_string(large) + "\n");
  }
}

TEST_F(FirstPassTest, RealKIsTheSmallerOfExpectedKAndTheLongestTransaction) {
  // The skipped first transaction is the longest.
  writeData({{0, 1, 2, 3, 4}, {0, 1}, {2}});
  struct Case {
    int a, b, k, realK;
  };
  for (const Case& c : {Case{0, 3, 3, 3}, Case{1, 2, 3, 3}, Case{1, 2, 9, 5}, Case{1, 2, 0, 5},
                        Case{1, 2, -2, 5}, Case{3, 0, 2, 2}}) {
    configure(2, c.k, 5);
    ASSERT_EQ(pass(c.a, c.b).status, 0);
    EXPECT_EQ(realK, c.realK) << c.a << " " << c.b << " " << c.k;
    EXPECT_EQ(numLarge.size(), static_cast<std::size_t>(c.realK));
    EXPECT_EQ(largeItemset.size(), static_cast<std::size_t>(c.realK));
  }
}

TEST_F(FirstPassTest, EmptyRangeCountsNothing) {
  writeData({{0, 1}, {2}});
  configure(2, 3, 4);
  auto run = pass(2, 0);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(support1, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(headerTableSize, 0);
  EXPECT_EQ(numLarge[0], 4);  // every item ties with the N-th support of 0
}

TEST_F(FirstPassTest, EmptyTransactionsCountButAddNothing) {
  writeData({{}, {1}, {}, {1, 2}});
  configure(1, 2, 3);
  ASSERT_EQ(pass(0, 4).status, 0);
  EXPECT_EQ(support1, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(realK, 2);
  EXPECT_EQ(limit[0], 1);  // one transaction of length 1
  EXPECT_EQ(limit[1], 1);  // min(one of length 2, N)
}

TEST_F(FirstPassTest, NoItemAnywhereStillHasASizeOneCount) {
  writeData({{}, {}});
  configure(2, 3, 3);
  auto run = pass(0, 2);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(realK, 0);
  ASSERT_EQ(numLarge.size(), 1u);
  EXPECT_EQ(numLarge[0], 3);
  EXPECT_EQ(run.out, "maxSize = 0\nrealK = 0\n\nheaderTableSize=0\nnumLarge[0]=3\n");
}

TEST_F(FirstPassTest, NBelowOneGivesNoSizeOneCandidates) {
  writeData({{0, 1}, {1}});
  configure(0, 2, 2);
  ASSERT_EQ(pass(0, 2).status, 0);
  EXPECT_EQ(numLarge[0], 0);
  EXPECT_EQ(headerTableSize, 2);
}

TEST_F(FirstPassTest, ItemListedTwiceCountsOnceUnlessLegacy) {
  // A transaction is a set with sound results; as first described, every listing counts.
  for (const bool asWritten : {false, true}) {
    writeData({{1, 1, 0}});
    configure(1, 3, 3);
    legacy = asWritten;
    ASSERT_EQ(pass(0, 1).status, 0);
    if (asWritten) {
      EXPECT_EQ(support1, (std::vector<int>{2, 1, 0}));
      EXPECT_EQ(largeItem1[0], 1);
      EXPECT_EQ(largeItem1[1], 0);
      EXPECT_EQ(realK, 3);  // the length counts listings
    } else {
      EXPECT_EQ(support1, (std::vector<int>{1, 1, 0}));
      EXPECT_EQ(realK, 2);
    }
    legacy = false;
  }
}

TEST_F(FirstPassTest, EverySizeIsLimitedToN) {
  // Lengths: two of 2, one of 3, three of 4; realK 4.
  Transactions t = {{0, 1}, {2, 3}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  writeData(t);
  for (int n : {1, 5, 10}) {
    configure(n, 4, 6);
    ASSERT_EQ(pass(0, 6).status, 0);
    EXPECT_EQ(limit[1], n);
    EXPECT_EQ(limit[2], n);
    EXPECT_EQ(limit[3], n);
    EXPECT_EQ(limit[0], 0);  // the histogram: no transaction of length 1
    EXPECT_EQ(limit[4], 0);  // beyond realK: the histogram too (no transaction of length 5)
  }
}

TEST_F(FirstPassTest, LegacyLimitsAddTheHistogramOnceAndCapAtN) {
  legacy = true;
  // Lengths: two of 2, one of 3, three of 4; realK 4.
  Transactions t = {{0, 1}, {2, 3}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  writeData(t);
  configure(10, 4, 6);
  ASSERT_EQ(pass(0, 6).status, 0);
  EXPECT_EQ(limit[1], 2 + 2 + 3);  // h2 + C(2,1) + C(3,1)
  EXPECT_EQ(limit[2], 1 + 3);      // h3 + C(3,2)
  EXPECT_EQ(limit[3], 3);          // h4
  configure(5, 4, 6);
  ASSERT_EQ(pass(0, 6).status, 0);
  EXPECT_EQ(limit[1], 5);
  EXPECT_EQ(limit[2], 4);
  EXPECT_EQ(limit[3], 3);
  EXPECT_EQ(limit[0], 0);  // no transaction of length 1; never a limit
}

TEST_F(FirstPassTest, LegacyWithRealKTwoTheLimitIsTheTwoItemCount) {
  legacy = true;
  writeData({{0, 1}, {0, 1}, {0, 1}, {0, 1, 2}});
  configure(2, 2, 3);
  ASSERT_EQ(pass(0, 4).status, 0);
  EXPECT_EQ(limit[1], 2);
  configure(9, 2, 3);
  ASSERT_EQ(pass(0, 4).status, 0);
  EXPECT_EQ(limit[1], 3);
}

TEST(FindCombinationTest, WrapsLikeThirtyTwoBitIntegers) {
  struct Case {
    int n, r, value;
  };
  const Case cases[] = {
      {5, 2, 10},   {4, 0, 1},   {7, 1, 7}, {6, 6, 1},
      {12, 11, 12}, {13, 12, 4},  // 13!/1! wraps to 1932053504, divided by 12! = 479001600
      {40, 34, 0},                // 34! has 32 factors 2: the wrapped denominator is 0
      {3, -1, 1},                 // no factor at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findCombination(c.n, c.r), c.value) << c.n << " over " << c.r;
  }
  // Direct 32-bit wrapping computation for a range of arguments.
  for (int n = 0; n < 40; ++n) {
    for (int r = 0; r < 40; ++r) {
      std::uint32_t numerator = 1;
      for (int f = 0; f < r; ++f) numerator *= static_cast<std::uint32_t>(n - f);
      std::uint32_t denominator = 1;
      for (int f = 2; f <= r; ++f) denominator *= static_cast<std::uint32_t>(f);
      const int top = static_cast<int>(numerator);
      const int bottom = static_cast<int>(denominator);
      const int expected = bottom == 0 ? 0 : top / bottom;
      ASSERT_EQ(findCombination(n, r), expected) << n << " over " << r;
    }
  }
}

TEST_F(FirstPassTest, FailuresEndWithTheirLine) {
  configure(2, 2, 3, "missing.txt");
  auto run = pass(0, 1);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open data file, missing.txt.\n");

  writeData({{0, 1}, {0, 5}});
  configure(2, 2, 3);
  run = pass(0, 2);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 1: item 5 is out of range.\n");

  // Skipped transactions are checked too.
  writeData({{0, 9}, {0, 1}});
  run = pass(1, 1);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 0: item 9 is out of range.\n");

  run = pass(0, 3);
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace varnel
