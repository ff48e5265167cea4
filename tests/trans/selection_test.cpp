// The final answer's selection, the selection among a new bucket's ranked results and the
// store-more rule.
#include <ostream>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::record;
using testing::supportsOf;

ItemsetArray recordsWithSupports(const std::vector<int>& supports) {
  ItemsetArray records;
  for (int i = 0; i < static_cast<int>(supports.size()); ++i) {
    records.push_back(record({i}, supports[i]));
  }
  return records;
}

// With f1 = 600, K = 10, w = 1 and epsilon = 4 the delta bound is 600 / (2 * 10 * 1.25) = 24.
class StoreMoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunParameters();
    epsilon = 4;
  }
  void setDeltaBound(int bound) {
    f1 = bound * 25;
    ASSERT_EQ(calculateDeltaMaxBound(10, 1.0), bound);
  }
};

TEST_F(StoreMoreTest, ExtendsWhileTheErrorTermExceedsTheBoundThenOverTies) {
  setDeltaBound(60);
  const ItemsetArray records = recordsWithSupports({50, 40, 40, 30});
  int count = 1;
  int last = 50;
  doStoreMore(records, count, 10, 1.0, 4, 10, 30, last);
  // e = 69 > 60 adds rank 1 (e falls to 59); rank 2 ties it; rank 3 does not.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(last, 40);
}

struct StoreMoreCase {
  const char* name;
  std::vector<int> supports;
  int count, last, smallestMiss, missSum, deltaBound;
  int expectedCount, expectedLast;
};
void PrintTo(const StoreMoreCase& c, std::ostream* os) { *os << c.name; }

class StoreMoreCasesTest : public StoreMoreTest,
                           public ::testing::WithParamInterface<StoreMoreCase> {};

TEST_P(StoreMoreCasesTest, CountAndLastSupport) {
  const StoreMoreCase& c = GetParam();
  setDeltaBound(c.deltaBound);
  const ItemsetArray records = recordsWithSupports(c.supports);
  int count = c.count;
  int last = c.last;
  doStoreMore(records, count, 10, 1.0, static_cast<int>(c.supports.size()), c.smallestMiss,
              c.missSum, last);
  EXPECT_EQ(count, c.expectedCount);
  EXPECT_EQ(last, c.expectedLast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreMoreCasesTest,
    ::testing::Values(
        // Already at the limit: nothing changes, not even through ties.
        StoreMoreCase{"AtLimit", {9, 9}, 2, 9, 0, 100, 1, 2, 9},
        // The error term never falls to the bound: every record is taken, never beyond n.
        StoreMoreCase{"StopsAtLimit", {50, 40, 30}, 1, 50, 0, 100, 1, 3, 30},
        // Error term within the bound: only the ties of the last retained record are added.
        StoreMoreCase{"OnlyTies", {8, 7, 7, 7, 6}, 2, 7, 10, 5, 60, 4, 7},
        // Nothing selected: from count 0 the first loop reads the ranked list from its front
        // (and, as the error term never falls below the miss sum, runs to the limit).
        StoreMoreCase{"FromCountZero", {20, 20, 5}, 0, 0, 3, 30, 29, 3, 5},
        // Nothing selected and the error term within the bound: the count stays 0 (the tie loop
        // needs a retained record).
        StoreMoreCase{"StaysZero", {20, 20}, 0, 0, 3, 30, 30, 0, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A table of n entries at ranks 0 .. n - 1, all with max 50 and newSupport n - rank.
struct RankedTable {
  CandidateTable table = allocateHash(7);
  RankTable ranks;
  explicit RankedTable(int n) {
    for (int j = 0; j < n; ++j) {
      std::vector<int> items = {j};
      ranks.push_back(ans_addEntryNew(1, items.data(), 1, n - j, table, 7, 0, j));
      table.entry(ranks.back()).max = 50;
    }
  }
  AnsEntry& at(int rank) { return table.entry(ranks[rank]); }
};

TEST(SelectionTest, LastQualifyingRankBelowTheOptimalRankSetsTheCount) {
  RankedTable ranked(500);
  ranked.at(3).max = 100;
  ranked.at(499).max = 100;
  ranked.at(499).newSupport = 0;  // does not qualify without a support in the new bucket
  int count = -1;
  ItemsetArray records =
      getSatisfyResultNewMemoryConstraint(ranked.table, 100, ranked.ranks, 720, 500, count);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(records.size(), 500u);
  for (int j = 0; j < 500; ++j) {
    EXPECT_EQ(records[j].items, std::vector<int>{j});
    EXPECT_EQ(records[j].length, 1);
  }
  EXPECT_EQ(records[0].support, 500);
  EXPECT_EQ(records[499].support, 0);
}

TEST(SelectionTest, RanksFromTheOptimalRankOnAreNotLookedAt) {
  RankedTable ranked(10);
  ranked.at(5).max = 100;
  int count = -1;
  getSatisfyResultNewMemoryConstraint(ranked.table, 100, ranked.ranks, 5, 10, count);
  EXPECT_EQ(count, 0);
  getSatisfyResultNewMemoryConstraint(ranked.table, 100, ranked.ranks, 6, 10, count);
  EXPECT_EQ(count, 6);
}

TEST(SelectionTest, NothingQualifyingStillGivesTheWholeRankedList) {
  RankedTable ranked(3);
  int count = -1;
  ItemsetArray records =
      getSatisfyResultNewMemoryConstraint(ranked.table, 51, ranked.ranks, 720, 3, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(supportsOf(records), (std::vector<int>{3, 2, 1}));
}

TEST(SelectionTest, ARepeatedItemsetGivesBothRanksItsFinalNewSupport) {
  CandidateTable table = allocateHash(7);
  RankTable ranks;
  // {1, 6} and {0, 7}, {2, 5} share slot 0, so the slot grows between the two ranks of {1, 6}.
  for (const auto& [items, support] : std::vector<std::pair<std::vector<int>, int>>{
           {{1, 6}, 9}, {{0, 7}, 8}, {{2, 5}, 7}, {{6, 1}, 4}}) {
    std::vector<int> copy = items;
    ranks.push_back(
        ans_addEntryNew(1, copy.data(), 2, support, table, 7, 0, static_cast<int>(ranks.size())));
  }
  EXPECT_EQ(table.slot(0).count, 3);
  int count = 0;
  ItemsetArray records = getSatisfyResultNewMemoryConstraint(table, 0, ranks, 10, 4, count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(records[0].items, (std::vector<int>{1, 6}));
  EXPECT_EQ(records[3].items, (std::vector<int>{1, 6}));
  EXPECT_EQ(supportsOf(records), (std::vector<int>{4, 8, 7, 4}));
  EXPECT_EQ(table.entry(ranks[0]).support, 13);
}

TEST(SelectionTest, FinalSelectionTakesMaxAtTheBoundInSlotThenEntryOrder) {
  CandidateTable table = allocateHash(7);
  // Slots: {6} -> 6, {2} -> 2, {9} -> 2, {0} -> 0.
  const std::vector<std::pair<int, std::pair<int, int>>> entries = {
      {6, {10, 12}}, {2, {3, 11}}, {9, {5, 10}}, {0, {7, 9}}};
  for (const auto& [item, bounds] : entries) {
    std::vector<int> items = {item};
    ans_addEntry(0, items.data(), 1, 1, table, 7);
    AnsEntry& entry = table.entry(table.find(items.data(), 1));
    entry.min = bounds.first;
    entry.max = bounds.second;
  }
  int count = -1;
  std::vector<BoundedItemset> result = getSatisfyResult(table, 7, 10, count);
  ASSERT_EQ(count, 3);  // max 9 is one below the bound
  std::vector<int> order;
  for (const BoundedItemset& r : result) order.push_back(r.items[0]);
  EXPECT_EQ(order, (std::vector<int>{2, 9, 6}));
  EXPECT_EQ(result[0].min, 3);
  EXPECT_EQ(result[0].max, 11);
  EXPECT_EQ(result[0].length, 1);
}

}  // namespace
}  // namespace varnel
