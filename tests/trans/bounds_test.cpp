// The K-th lower bound, the error terms and the optimal rank.
#include <ostream>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::CapturedStdout;

// A table whose entries (one per value, spread over the slots) have the given mins.
CandidateTable tableWithMins(const std::vector<int>& mins) {
  // Item i carries mins[i], so equal mins are still separate entries; the min left by ans_addEntry
  // is overwritten.
  CandidateTable table = allocateHash(7);
  for (int i = 0; i < static_cast<int>(mins.size()); ++i) {
    std::vector<int> items = {i};
    ans_addEntry(0, items.data(), 1, 1, table, 7);
    table.entry(table.find(items.data(), 1)).min = mins[i];
  }
  return table;
}

struct KminCase {
  const char* name;
  std::vector<int> mins;
  int K;
  int expected;
  int expectedF1;
};
void PrintTo(const KminCase& c, std::ostream* os) { *os << c.name; }

class FindKminTest : public ::testing::TestWithParam<KminCase> {};

TEST_P(FindKminTest, KthLargestPositiveLowerBound) {
  const KminCase& c = GetParam();
  // find_Kmin is also expected to set the global f1, to the largest min or to 0 for an empty
  // table; the odd starting value shows whether it was written.
  f1 = -99;
  EXPECT_EQ(find_Kmin(tableWithMins(c.mins), 7, c.K), c.expected);
  EXPECT_EQ(f1, c.expectedF1);
}

// Fewer than K positive mins give -1: {4, 0, 12, 0} has two for K = 3. In the last case the
// largest are 9, 6, 5, 5, so the fourth is 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindKminTest,
    ::testing::Values(KminCase{"EqualValuesCountSeparately", {9, 9, 7}, 2, 9, 9},
                      KminCase{"ExactlyKPositive", {4, 0, 12, 8, 0}, 3, 4, 12},
                      KminCase{"OneFewerThanK", {4, 0, 12, 0}, 3, -1, 12},
                      KminCase{"NonPositiveNeverCount", {0, -3, 5}, 2, -1, 5},
                      KminCase{"EmptyTable", {}, 1, -1, 0},
                      KminCase{"AcrossManySlots", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}, 4, 5, 9}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct DeltaMaxCase {
  int b, c, v, expected;
};

// The expected values fit c + max(0, v - b - 1): 30 + 50 - 10 - 1 = 69, while v = 11 and v = 10
// both give 30.
TEST(BoundsTest, CalculateDeltaMax) {
  for (const DeltaMaxCase& t :
       {DeltaMaxCase{10, 30, 50, 69}, DeltaMaxCase{10, 30, 11, 30}, DeltaMaxCase{10, 30, 10, 30},
        DeltaMaxCase{0, 0, 0, 0}, DeltaMaxCase{0, 30, 1, 30}}) {
    EXPECT_EQ(calculateDeltaMax(t.b, t.c, t.v), t.expected) << t.b << " " << t.c << " " << t.v;
  }
}

TEST(BoundsTest, DeltaBoundTruncatesAndFollowsF1) {
  // The figures below fit f1 / (2 * 10 * (1 / epsilon + 1)): 150 / 60 = 2.5 and 150 / 100 = 1.5.
  f1 = 150;
  epsilon = 0.5;
  EXPECT_EQ(calculateDeltaMaxBound(10, 1.0), 2);  // 2.5
  epsilon = 0.25;
  EXPECT_EQ(calculateDeltaMaxBound(10, 1.0), 1);  // 1.5
  f1 = 0;
  EXPECT_EQ(calculateDeltaMaxBound(10, 1.0), 0);
}

struct RankCase {
  int K, r;
  double w;
  int T;
  double epsilon;
  int expected;
};

TEST(BoundsTest, OptimalRankIsPrintedAndReturned) {
  // With w = 1 and q = 0 the first rank is 2 * 4 * 3 * 10 * (1 / 0.5 + 1) = 720. With r = 1 the
  // factor r - 1 is zero, and so is the rank.
  for (const RankCase& t : {RankCase{10, 4, 1.0, 800, 0.5, 720}, RankCase{10, 4, 2.0, 800, 0.5, 85},
                            RankCase{10, 1, 1.0, 200, 0.5, 0},
                            // q = (r - 1) / T is an integer division: with T = 1 it is 3.
                            RankCase{10, 4, 1.0, 1, 0.5, 4}}) {
    epsilon = t.epsilon;
    CapturedStdout capture;
    const int rank = findOptimalRank(t.K, t.r, t.w, t.T);
    EXPECT_EQ(rank, t.expected);
    EXPECT_EQ(capture.take(), "~~~~~~~~~~~~optimal rank:" + std::to_string(t.expected) + "\n");
  }
}

TEST(BoundsTest, OptimalRankSaturatesAtTheLargestInt) {
  // 2 * 12 * 100 * (1e9 + 1) is far beyond the int range.
  epsilon = 1e-9;
  CapturedStdout capture;
  EXPECT_EQ(findOptimalRank(100, 4, 1.0, 800), 2147483647);
  EXPECT_EQ(capture.take(), "~~~~~~~~~~~~optimal rank:2147483647\n");
}

TEST(BoundsTest, OptimalRankOfAWideWindowDoesNotOverflowTheRowProduct) {
  // 50000 * 49999 exceeds 32 bits; the product is formed in 64 bits.
  epsilon = 1e6;  // 1 / epsilon + 1 is close to 1
  CapturedStdout capture;
  // 2 * 50000 * 49999 is about 5e9, above the largest int, so the rank saturates.
  EXPECT_EQ(findOptimalRank(1, 50000, 1.0, 2000000000), 2147483647);
  epsilon = 1.0;
  // 2 * 20000 * 19999 * (1 / 1 + 1) = 1599920000 still fits an int and must come back exact.
  EXPECT_EQ(findOptimalRank(1, 20000, 1.0, 2000000000), 1599920000);
  capture.take();
}

}  // namespace
}  // namespace varnel
