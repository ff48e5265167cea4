// The final answer over hand-built windows: bounds over every row in use, the K-th lower bound,
// sizes without enough candidates, the table dump, and a check against a direct computation.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::CapturedStdout;
using testing::record;

std::string slotHeaders() {
  std::string text;
  for (int i = 0; i < 7; ++i) text += " Slot " + std::to_string(i) + "\n ---------\n";
  return text;
}

class FinalAnswerTest : public testing::StreamTest {
 protected:
  // Places rows (each a per-size list of records) in the window, counts = all records.
  void place(const std::vector<SizeResults>& rows, int sizes) {
    windowResults.assign(rows.size() + 1, SizeResults(sizes));
    noOfEntry.assign(rows.size() + 1, std::vector<int>(sizes, 0));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (int s = 0; s < sizes; ++s) {
        windowResults[r][s] = rows[r][s];
        noOfEntry[r][s] = static_cast<int>(rows[r][s].size());
      }
    }
  }
};

TEST_F(FinalAnswerTest, BoundsOverEveryRowAndTheKthLowerBound) {
  place({{{record({1}, 10), record({2}, 8), record({3}, 5)}, {record({1, 2}, 4)}},
         {{record({2}, 9), record({1}, 7)}, {}},
         {{record({3}, 6), record({1}, 6), record({4}, 3)}, {record({2, 1}, 3)}}},
        2);
  std::vector<int> counts = {-5, -5};
  CapturedStdout capture;
  Answer answer = findItemset(windowResults, 3, noOfEntry, 2, 2, counts);
  EXPECT_EQ(capture.take(), "Printing hash...\n");

  // Size 0, miss bounds 4, 6, 2: {1} 23..23, {2} 17..19, {3} 11..17, {4} 3..13; the 2nd
  // largest min is 17, and {3} reaches it exactly.
  ASSERT_EQ(counts, (std::vector<int>{3, 0}));
  ASSERT_EQ(answer[0].size(), 3u);
  const std::vector<std::vector<int>> items = {{1}, {2}, {3}};
  const std::vector<std::pair<int, int>> bounds = {{23, 23}, {17, 19}, {11, 17}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answer[0][i].items, items[i]);
    EXPECT_EQ(answer[0][i].length, 1);
    EXPECT_EQ(answer[0][i].min, bounds[i].first);
    EXPECT_EQ(answer[0][i].max, bounds[i].second);
  }
  // Size 1 has a single candidate, fewer than topK: no answer.
  EXPECT_TRUE(answer[1].empty());
  EXPECT_EQ(f1, 7);  // the largest min of the last size searched
  // Merging sorted the window's own record.
  EXPECT_EQ(windowResults[2][1][0].items, (std::vector<int>{1, 2}));

  EXPECT_EQ(debugText(), "Printing hash...\n  Size 0\n  ~~~~~~\n" + slotHeaders() +
                             "  Size 1\n  ~~~~~~\n" + slotHeaders());
}

TEST_F(FinalAnswerTest, SingleRowGivesExactSupportsAndTies) {
  place({{{record({5}, 9), record({8}, 7), record({1}, 7), record({3}, 2)}}}, 1);
  std::vector<int> counts;
  CapturedStdout capture;
  Answer answer = findItemset(windowResults, 1, noOfEntry, 2, 1, counts);
  capture.take();
  ASSERT_EQ(counts, std::vector<int>{3});
  // {8} and {1} share slot 1 in insertion order; {5} is in slot 5; {3} misses the bound 7.
  std::vector<int> order;
  for (const BoundedItemset& r : answer[0]) {
    order.push_back(r.items[0]);
    EXPECT_EQ(r.min, r.max);
  }
  EXPECT_EQ(order, (std::vector<int>{8, 1, 5}));
}

TEST_F(FinalAnswerTest, RowsAtOrBeyondFilledAreNotRead) {
  place({{{record({1}, 4), record({2}, 3)}}, {{record({7}, 50)}}}, 1);
  std::vector<int> counts;
  CapturedStdout capture;
  Answer answer = findItemset(windowResults, 1, noOfEntry, 1, 1, counts);
  capture.take();
  ASSERT_EQ(counts, std::vector<int>{1});
  EXPECT_EQ(answer[0][0].items, std::vector<int>{1});
}

// A row that keeps none of an itemset's subsets can still bound it through their subsets: row 0
// kept no pair or triple (floor 2) but every item it saw, so item 9, which it does not keep, had
// support 0 there, and with it {1, 9}, {2, 9} and {1, 2, 9}.
TEST_F(FinalAnswerTest, SubsetsOfSubsetsLowerTheMaxOfAMissingItemset) {
  const std::vector<SizeResults> rows = {
      // Miss bounds 0, 2, 2.
      {{record({1}, 4), record({2}, 3), record({3}, 1)}, {}, {}},
      // Miss bounds 3, 5, 5.
      {{record({1}, 6), record({2}, 6), record({9}, 6), record({4}, 4)},
       {record({1, 2}, 6), record({1, 9}, 6), record({2, 9}, 6)},
       {record({1, 2, 9}, 6)}},
      // Miss bounds 6, 2, 9.
      {{record({4}, 12), record({5}, 12), record({6}, 12), record({1}, 7), record({2}, 7),
        record({9}, 7)},
       {record({4, 5}, 11), record({4, 6}, 11), record({5, 6}, 11), record({1, 2}, 3),
        record({1, 9}, 3), record({2, 9}, 3)},
       {record({4, 5, 6}, 10)}},
  };
  const EntryCounts floors = {{0, 2, 2}, {0, 0, 0}, {0, 0, 0}};
  struct Want {
    std::vector<int> items;
    int min;
    int max;
  };
  // Per size index, in slot order: with the subset caps and with the plain miss bounds (legacy).
  const std::vector<std::vector<Want>> capped = {
      {{{1}, 17, 17}},
      {{{4, 5}, 11, 14}, {{1, 2}, 9, 11}, {{4, 6}, 11, 14}, {{5, 6}, 11, 14}},
      {{{4, 5, 6}, 10, 13}}};
  const std::vector<std::vector<Want>> plain = {{{{1}, 17, 17}},
                                                {{{4, 5}, 11, 18},
                                                 {{1, 2}, 9, 11},
                                                 {{1, 9}, 9, 11},
                                                 {{4, 6}, 11, 18},
                                                 {{2, 9}, 9, 11},
                                                 {{5, 6}, 11, 18}},
                                                {{{4, 5, 6}, 10, 17}, {{1, 2, 9}, 6, 17}}};
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    legacy = legacySetting;
    place(rows, 3);
    std::vector<int> counts;
    CapturedStdout capture;
    const Answer answer = findItemset(windowResults, 3, noOfEntry, 1, 3, counts, &floors);
    capture.take();
    // Pairs, K-th lower bound 11. {1, 9} and {2, 9} (min 9): row 0 adds 0 through item 9, not its
    // miss bound 2. {4, 5}: row 0 adds 0 through item 4, row 1 3 through items 4 (4) and 5 (its
    // miss bound 3), instead of 2 and 5.
    // Triples, K-th lower bound 10. {1, 2, 9} (min 6) is left out: row 0 adds 0 through {1, 9}
    // and row 2 3 through its kept pairs, 9 in all. A single level of subsets would stop at row
    // 0's pair miss bound 2 and keep it in (max 11). {4, 5, 6}: row 0 adds 0, row 1 3.
    const std::vector<std::vector<Want>>& want = legacySetting ? plain : capped;
    for (int s = 0; s < 3; ++s) {
      SCOPED_TRACE("size index " + std::to_string(s));
      ASSERT_EQ(counts[s], static_cast<int>(want[s].size()));
      for (std::size_t i = 0; i < want[s].size(); ++i) {
        EXPECT_EQ(answer[s][i].items, want[s][i].items) << i;
        EXPECT_EQ(answer[s][i].min, want[s][i].min) << i;
        EXPECT_EQ(answer[s][i].max, want[s][i].max) << i;
      }
    }
  }
}

// The answer computed straight from its definition: candidates in slot order, then in order of
// first appearance; min = summed supports, max = min + for each row lacking them the row's miss
// bound, or with sound results and two or more items the row's subset cap (subsetCapOf).
struct Expected {
  std::vector<int> items;
  int min;
  int max;
};
std::vector<Expected> directAnswer(const std::vector<SizeResults>& rows, int s, int K) {
  EntryCounts counts(rows.size());
  std::vector<std::vector<int>> missBounds(rows.empty() ? 0 : rows[0].size());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t size = 0; size < rows[r].size(); ++size) {
      counts[r].push_back(static_cast<int>(rows[r][size].size()));
      missBounds[size].push_back(rows[r][size].empty() ? 0 : rows[r][size].back().support - 1);
    }
  }
  std::vector<std::vector<int>> order;
  std::map<std::vector<int>, std::pair<int, std::vector<bool>>> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const Itemset& rec : rows[r][s]) {
      std::vector<int> key = rec.items;
      std::sort(key.begin(), key.end());
      auto [it, fresh] = seen.try_emplace(key, 0, std::vector<bool>(rows.size(), false));
      if (fresh) order.push_back(key);
      it->second.first += rec.support;
      it->second.second[r] = true;
    }
  }
  std::vector<Expected> all;
  std::vector<int> positive;
  for (int slot = 0; slot < 7; ++slot) {
    for (const auto& key : order) {
      int sum = 0;
      for (int item : key) sum += item;
      if (sum % 7 != slot) continue;
      const auto& [support, present] = seen[key];
      int max = support;
      for (size_t r = 0; r < rows.size(); ++r) {
        if (present[r]) continue;
        max += legacy || s == 0
                   ? missBounds[s][r]
                   : testing::subsetCapOf(rows, counts, missBounds, static_cast<int>(r), key);
      }
      all.push_back({key, support, max});
      if (support > 0) positive.push_back(support);
    }
  }
  if (static_cast<int>(positive.size()) < K) return {};
  std::sort(positive.rbegin(), positive.rend());
  std::vector<Expected> answer;
  for (const Expected& e : all) {
    if (e.max >= positive[K - 1]) answer.push_back(e);
  }
  return answer;
}

TEST_F(FinalAnswerTest, MatchesADirectComputationOnRandomWindows) {
  constexpr int kSizes = 4;
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    legacy = legacySetting;
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
      const int filled = 1 + static_cast<int>(random() % 4);
      const int K = 1 + static_cast<int>(random() % 4);
      std::vector<SizeResults> rows(filled, SizeResults(kSizes));
      for (SizeResults& row : rows) {
        for (int s = 0; s < kSizes; ++s) {
          // Distinct itemsets of s + 1 of the items 0 .. 6, in descending support order: few
          // items, so that a row often keeps some of the subsets of another row's itemsets.
          std::map<std::vector<int>, int> picked;
          const int n = static_cast<int>(random() % 7);
          for (int k = 0; k < n; ++k) {
            std::vector<int> items = {0, 1, 2, 3, 4, 5, 6};
            std::shuffle(items.begin(), items.end(), random);
            items.resize(s + 1);
            picked[items] = 1 + static_cast<int>(random() % 20);
          }
          for (const auto& [items, support] : picked) row[s].push_back(record(items, support));
          std::stable_sort(row[s].begin(), row[s].end(), [](const Itemset& a, const Itemset& b) {
            return a.support > b.support;
          });
        }
      }
      place(rows, kSizes);
      std::vector<int> counts;
      CapturedStdout capture;
      Answer answer = findItemset(windowResults, filled, noOfEntry, K, kSizes, counts);
      capture.take();
      for (int s = 0; s < kSizes; ++s) {
        const std::vector<Expected> expected = directAnswer(rows, s, K);
        ASSERT_EQ(counts[s], static_cast<int>(expected.size())) << "trial " << trial;
        if (counts[s] > 0) {
          EXPECT_GE(counts[s], K);
        }
        for (int i = 0; i < counts[s]; ++i) {
          EXPECT_EQ(answer[s][i].items, expected[i].items);
          EXPECT_EQ(answer[s][i].min, expected[i].min);
          EXPECT_EQ(answer[s][i].max, expected[i].max);
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnel
