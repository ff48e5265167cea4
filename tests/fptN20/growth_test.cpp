// Pattern growth and the per-size lists: admission order on a single path, the order in which
// header positions are examined, list order and the threshold raise, and a list of many entries
// against a plain ordered list.
#include <list>
#include <random>
#include <string>
#include <vector>

#include "header_table.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

class GrowthTest : public testing::MinerTest {
 protected:
  // Run state for mining sizes up to k with every threshold at 1 and limits at n.
  void start(int k, int n = 1000) {
    realK = k;
    N = n;
    oldThreshold = 1000000;
    thresholdK.assign(k + 1, 1);
    threshold = 1;
    limit.assign(k + 1, n);
    numLarge.assign(k, 0);
    largeItemset.assign(k, LargeList{});
  }
  // The entries of the size-s list in insertion order, as "items:support".
  static std::string inserted(int s) {
    const LargeList& list = largeItemset[s - 1];
    std::string text;
    for (std::size_t e = 0; e < list.entries.size(); ++e) {
      if (e > 0) text += " ";
      for (int i = 0; i < s; ++i) text += (i ? "," : "") + std::to_string(list.items[e * s + i]);
      text += ":" + std::to_string(list.entries[e].support);
    }
    return text;
  }
  // The size-s list in list order.
  static std::string ordered(int s) {
    const LargeList& list = largeItemset[s - 1];
    std::string text;
    for (int e : largeListOrder(s - 1)) {
      if (!text.empty()) text += " ";
      for (int i = 0; i < s; ++i) text += (i ? "," : "") + std::to_string(list.items[e * s + i]);
      text += ":" + std::to_string(list.entries[e].support);
    }
    return text;
  }
};

constexpr int A = 1, B = 2, D = 4;

TEST_F(GrowthTest, SinglePathAdmissionsInEnumerationOrder) {
  start(3);
  const int values[] = {A, B, D};
  const int counts[] = {5, 3, 2};
  combine(values, counts, 0, 3, nullptr, 0);
  // {B, A} 3, {D, B, A} 2, {D, A} 2, {D, B} 2: the item added last comes first.
  EXPECT_EQ(inserted(2), "2,1:3 4,1:2 4,2:2");
  EXPECT_EQ(inserted(3), "4,2,1:2");
  EXPECT_EQ(ordered(2), "2,1:3 4,2:2 4,1:2");
}

TEST_F(GrowthTest, SinglePathTreeIsEnumerated) {
  start(3);
  HeaderTable header;
  header.reset(3);
  root = newRoot();
  const int items[] = {A, B, D};
  const int ranks[] = {0, 1, 2};
  int newBranches = 0;
  insert_tree(items, ranks, 2, 0, 3, root, header, newBranches);
  insert_tree(items, ranks, 1, 0, 2, root, header, newBranches);
  insert_tree(items, ranks, 2, 0, 1, root, header, newBranches);
  FPgrowth(root, header, 3, nullptr, 0);
  EXPECT_EQ(inserted(2), "2,1:3 4,1:2 4,2:2");
  EXPECT_EQ(inserted(3), "4,2,1:2");
}

TEST_F(GrowthTest, DepthRealKReturnsAtOnce) {
  start(2);
  const int values[] = {A, B};
  const int counts[] = {5, 3};
  const int prefix[] = {7, 8};
  combine(values, counts, 0, 2, prefix, 2);
  HeaderTable header;
  header.reset(0);
  FPgrowth(newRoot(), header, 0, prefix, 2);
  EXPECT_EQ(numLarge[1], 0);
}

TEST_F(GrowthTest, RootWithoutChildrenYieldsNothing) {
  start(3);
  HeaderTable header;
  header.reset(0);
  FPgrowth(newRoot(), header, 0, nullptr, 0);
  EXPECT_EQ(numLarge[1] + numLarge[2], 0);
}

// A tree of five single-item paths with the given counts (ranks 0 .. 4, items 10 .. 14), mined
// at depth 1 below prefix item 99: every examined position is admitted as a pair. The two loops
// split at startHeader are the legacy rules' order; with sound results a header is taken from its
// first position on, cut off where the sizes still to come can no longer be reached.
class HeaderOrderTest : public GrowthTest {
 protected:
  std::string examined(int split, std::vector<int> counts, int bar, bool legacyRules = true,
                       int pairs = 1) {
    struct Setting {
      explicit Setting(bool on) { legacy = on; }
      ~Setting() { legacy = false; }
    } setting(legacyRules);
    start(2);
    threshold = bar;
    thresholdK[1] = pairs;
    startHeader = split;
    HeaderTable header;
    header.reset(5);
    root = newRoot();
    for (int r = 0; r < 5; ++r) {
      const int item = 10 + r;
      int newBranches = 0;
      insert_tree(&item, &r, counts[r], 0, 1, root, header, newBranches);
    }
    const int prefix[] = {99};
    FPgrowth(root, header, 5, prefix, 1);
    std::string order;
    for (std::size_t e = 0; e < largeItemset[1].entries.size(); ++e) {
      order += std::to_string(largeItemset[1].items[2 * e] - 10);
    }
    return order;
  }
};

TEST_F(HeaderOrderTest, LoopADownwardsThenLoopBUpwards) {
  EXPECT_EQ(examined(2, {5, 5, 5, 5, 5}, 1), "10234");
  EXPECT_EQ(examined(5, {5, 5, 5, 5, 5}, 1), "43210");
  EXPECT_EQ(examined(9, {5, 5, 5, 5, 5}, 1), "43210");
  EXPECT_EQ(examined(0, {5, 5, 5, 5, 5}, 1), "01234");
  EXPECT_EQ(examined(2, {5, 5, 5, 5, 5}, 1, false), "01234");
  EXPECT_EQ(examined(9, {5, 5, 5, 5, 5}, 1, false), "01234");
}

TEST_F(HeaderOrderTest, LoopBStopsAtTheFirstSupportBelowThreshold) {
  // Admission itself only asks for thresholdK (1 here): what is cut is loop B alone.
  EXPECT_EQ(examined(2, {5, 5, 5, 2, 5}, 3), "102");
  EXPECT_EQ(examined(4, {1, 1, 5, 5, 2}, 3), "3210");
  // Sound: the cut is the pairs' own threshold (thresholdK, 1 here), not the global one.
  EXPECT_EQ(examined(2, {5, 5, 5, 2, 5}, 3, false), "01234");
  EXPECT_EQ(examined(2, {5, 5, 5, 2, 5}, 3, false, 4), "012");
}

TEST_F(GrowthTest, ListOrderPutsTheLaterOfEqualSupportsFirst) {
  start(2);
  const int first[] = {1, 2};
  const int second[] = {3, 4};
  const int third[] = {5, 6};
  addToLargeList(first, 4, 1);
  addToLargeList(second, 4, 1);
  addToLargeList(third, 7, 1);
  EXPECT_EQ(ordered(2), "5,6:7 3,4:4 1,2:4");
  EXPECT_EQ(numLarge[1], 3);
}

TEST_F(GrowthTest, ThresholdRisesToTheEntryAtTheLimit) {
  start(3);
  limit[1] = 3;
  const int items[] = {1, 2};
  const int supports[] = {9, 4, 6, 8, 2, 7};
  const int expected[] = {1, 1, 4, 6, 6, 7};  // third largest so far, once three are listed
  for (int i = 0; i < 6; ++i) {
    addToLargeList(items, supports[i], 1);
    EXPECT_EQ(thresholdK[1], expected[i]) << "insertion " << i;
    EXPECT_EQ(threshold, 1);  // thresholdK[2] is still 1
  }
}

TEST_F(GrowthTest, LimitOfOneOrLessFollowsTheHead) {
  for (int wanted : {1, 0, -5}) {
    start(2);
    limit[1] = wanted;
    const int items[] = {1, 2};
    for (auto [support, head] : {std::pair{3, 3}, {2, 3}, {8, 8}}) {
      addToLargeList(items, support, 1);
      EXPECT_EQ(thresholdK[1], head);
      EXPECT_EQ(threshold, head);
    }
  }
}

TEST_F(GrowthTest, ThresholdIsTheSmallestOfSizesTwoAndUp) {
  start(4);
  thresholdK[0] = -7;  // takes no part
  thresholdK[1] = 5;
  thresholdK[2] = 3;
  thresholdK[3] = 9;
  limit[3] = 1;
  const int items[] = {1, 2, 3, 4};
  addToLargeList(items, 12, 3);
  EXPECT_EQ(thresholdK[3], 12);
  EXPECT_EQ(threshold, 3);
  limit[2] = 1;
  addToLargeList(items, 10, 2);
  EXPECT_EQ(threshold, 5);
}

TEST_F(GrowthTest, ManyEntriesKeepTheListOrderOfThoseThatCanBeReturned) {
  // A plain list kept in order by walking it at each insertion, against the kept entries' order.
  std::mt19937 random(5);
  for (int n : {1, 3, 50}) {
    start(2, n);
    limit[1] = 0;                          // keep the thresholds out of it
    std::list<std::pair<int, int>> plain;  // support, identity
    for (int i = 0; i < 30000; ++i) {
      const int support = 1 + static_cast<int>(random() % 40);
      const int items[] = {i, -i};
      addToLargeList(items, support, 1);
      auto at = plain.begin();
      while (at != plain.end() && at->first > support) ++at;
      plain.insert(at, {support, i});
    }
    EXPECT_EQ(numLarge[1], 30000);
    EXPECT_LT(largeItemset[1].entries.size(), 30000u);  // hopeless entries were dropped
    const std::vector<int> order = largeListOrder(1);
    auto expected = plain.begin();
    int cut = 0;
    for (int j = 1; expected != plain.end(); ++j, ++expected) {
      if (j == n) cut = expected->first;
      if (j > n && expected->first < cut) break;
      ASSERT_LT(static_cast<std::size_t>(j - 1), order.size());
      EXPECT_EQ(largeItemset[1].items[2 * order[j - 1]], expected->second) << "position " << j;
    }
  }
}

}  // namespace
}  // namespace varnel
