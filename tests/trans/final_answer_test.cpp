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

// The answer computed straight from its definition: candidates in slot order, then in order of
// first appearance; min = summed supports, max = min + miss bounds of the rows lacking them.
struct Expected {
  std::vector<int> items;
  int min;
  int max;
};
std::vector<Expected> directAnswer(const std::vector<SizeResults>& rows, int s, int K) {
  std::vector<int> missBounds;
  for (const SizeResults& row : rows) {
    missBounds.push_back(row[s].empty() ? 0 : row[s].back().support - 1);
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
        if (!present[r]) max += missBounds[r];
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
  std::mt19937 random(11);
  for (int trial = 0; trial < 200; ++trial) {
    const int filled = 1 + static_cast<int>(random() % 4);
    const int K = 1 + static_cast<int>(random() % 4);
    std::vector<SizeResults> rows(filled, SizeResults(2));
    for (SizeResults& row : rows) {
      for (int s = 0; s < 2; ++s) {
        // Distinct itemsets of size s + 1 in descending support order.
        std::map<std::vector<int>, int> picked;
        const int n = static_cast<int>(random() % 6);
        for (int k = 0; k < n; ++k) {
          std::vector<int> items;
          for (int i = 0; i <= s; ++i) items.push_back(static_cast<int>(random() % 9) + 10 * i);
          picked[items] = 1 + static_cast<int>(random() % 20);
        }
        for (const auto& [items, support] : picked) row[s].push_back(record(items, support));
        std::stable_sort(row[s].begin(), row[s].end(),
                         [](const Itemset& a, const Itemset& b) { return a.support > b.support; });
      }
    }
    place(rows, 2);
    std::vector<int> counts;
    CapturedStdout capture;
    Answer answer = findItemset(windowResults, filled, noOfEntry, K, 2, counts);
    capture.take();
    for (int s = 0; s < 2; ++s) {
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

}  // namespace
}  // namespace varnel
