// The miner against brute force on random files: every returned support is the number of
// transactions holding the itemset, sizes come in descending support, and each size is the top
// N with ties of what the miner's thresholds admit. Those thresholds start at the N-th largest
// count at tree level realK and rise to the limit-th support listed, so every itemset whose
// support reaches the larger of the two is admitted; when N of them exist, the result is exactly
// the top N of all itemsets with ties. A size of which nothing is listed ends the result.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::Transactions;
using Supports = std::map<std::vector<int>, int>;

// Support of every itemset of size s (items ascending) that occurs.
Supports itemsetsOfSize(const Transactions& transactions, int s) {
  Supports supports;
  for (std::vector<int> t : transactions) {
    std::sort(t.begin(), t.end());
    const int n = static_cast<int>(t.size());
    if (n < s) continue;
    std::vector<int> pick(s);
    for (int i = 0; i < s; ++i) pick[i] = i;
    for (;;) {
      std::vector<int> key;
      for (int i : pick) key.push_back(t[i]);
      ++supports[key];
      int i = s - 1;
      while (i >= 0 && pick[i] == n - s + i) --i;
      if (i < 0) break;
      ++pick[i];
      for (int j = i + 1; j < s; ++j) pick[j] = pick[j - 1] + 1;
    }
  }
  return supports;
}

// The x-th largest of values (1-based), or 0 when there are fewer.
int largest(std::vector<int> values, int x) {
  std::sort(values.rbegin(), values.rend());
  return x >= 1 && x <= static_cast<int>(values.size()) ? values[x - 1] : 0;
}

// The starting threshold: the N-th largest count of the distinct rank prefixes of length realK.
int startingThreshold(const Transactions& transactions, const std::vector<int>& rankOf, int k,
                      int n) {
  std::map<std::vector<int>, int> prefixes;
  for (const std::vector<int>& t : transactions) {
    std::vector<int> ranks;
    for (int item : t) ranks.push_back(rankOf[item]);
    std::sort(ranks.begin(), ranks.end());
    if (static_cast<int>(ranks.size()) >= k) ++prefixes[{ranks.begin(), ranks.begin() + k}];
  }
  std::vector<int> counts;
  for (const auto& [prefix, count] : prefixes) counts.push_back(count);
  return std::max(1, largest(counts, n));
}

// Random transactions of distinct items in random order.
Transactions randomTransactions(std::mt19937& random, int items, int count, int maxLength) {
  Transactions transactions(count);
  for (std::vector<int>& t : transactions) {
    std::set<int> chosen;
    const int length = std::min(static_cast<int>(random() % (maxLength + 1)), items);
    while (static_cast<int>(chosen.size()) < length) chosen.insert(random() % items);
    t.assign(chosen.begin(), chosen.end());
    std::shuffle(t.begin(), t.end(), random);
  }
  return transactions;
}

class BruteForceTest : public testing::MinerTest {
 protected:
  // Mines transactions with N = asked and sizes up to k, the configured transaction count being
  // configured, and checks the result against brute force.
  void check(const Transactions& transactions, int items, int asked, int k, int configured) {
    const int count = static_cast<int>(transactions.size());
    const int n = std::min(asked, items);  // the miner caps N at numItem
    writeData(transactions);
    writeConfig(asked, k, items, configured);

    SizeResults result;
    std::vector<int> counts;
    auto run = testing::runMiner(0, count, asked, k, result, counts);
    ASSERT_EQ(run.status, 0) << run.out;

    // The quantities the thresholds are made of, from the same ranking and lengths.
    Supports singles = itemsetsOfSize(transactions, 1);
    std::vector<int> keys(items, 0);
    std::vector<int> rankOf(items);
    std::vector<int> byRank(items);
    for (int i = 0; i < items; ++i) {
      keys[i] = singles.count({i}) ? singles[{i}] : 0;
      byRank[i] = i;
    }
    q_sortD(keys.data(), byRank.data(), 0, items - 1, items);
    for (int r = 0; r < items; ++r) rankOf[byRank[r]] = r;
    int longest = 0;
    std::vector<int> lengths(items + 1, 0);
    for (const std::vector<int>& t : transactions) {
      longest = std::max(longest, static_cast<int>(t.size()));
      ++lengths[t.size()];
    }
    const int sizesMined = std::min(k, longest);
    const int start = sizesMined >= 2 ? startingThreshold(transactions, rankOf, sizesMined, n) : 1;

    // A size with an empty list ends the result; when nothing of a size is sure to be listed, what
    // follows it is not predicted (only its supports are checked).
    bool ended = false;
    bool unpredictable = false;
    for (int s = 1; s <= k; ++s) {
      SCOPED_TRACE("size " + std::to_string(s));
      const Supports supports = itemsetsOfSize(transactions, s);
      std::vector<int> found;
      std::set<std::vector<int>> returned;
      for (int e = 0; e < counts[s - 1]; ++e) {
        std::vector<int> key = result[s - 1][e].items;
        std::sort(key.begin(), key.end());
        ASSERT_EQ(static_cast<int>(key.size()), s);
        ASSERT_TRUE(supports.count(key));
        EXPECT_EQ(result[s - 1][e].support, supports.at(key));
        EXPECT_TRUE(returned.insert(key).second) << "returned twice";
        if (e > 0) {
          EXPECT_LE(result[s - 1][e].support, result[s - 1][e - 1].support);
        }
        found.push_back(result[s - 1][e].support);
      }
      if (s > sizesMined || ended) {
        EXPECT_EQ(counts[s - 1], 0);
        continue;
      }
      if (unpredictable) continue;

      // Itemsets the thresholds cannot keep out.
      std::vector<int> all;
      for (const auto& [key, support] : supports) {
        if (s == 1 || support < configured) all.push_back(support);
      }
      int bound = 1;
      if (s >= 2) {
        int wanted = lengths[s];
        for (int j = s; j < sizesMined; ++j) wanted += findCombination(j, s - 1);
        wanted = std::min(wanted, n);
        bound = std::max(start, largest(all, std::max(wanted, 1)));
      }
      std::vector<int> sure;
      for (int support : all) {
        if (support >= bound) sure.push_back(support);
      }
      if (s >= 2 && all.empty()) ended = true;
      if (s >= 2 && sure.empty()) unpredictable = true;
      if (static_cast<int>(sure.size()) >= n) {
        // Exactly the top N of all itemsets with ties.
        const int cut = largest(all, n);
        int expected = 0;
        for (int support : all) expected += support >= cut ? 1 : 0;
        EXPECT_EQ(counts[s - 1], expected);
        ++exactSizes;
      } else {
        // Every sure itemset is returned.
        ++boundedSizes;
        for (const auto& [key, support] : supports) {
          if (support >= bound && (s == 1 || support < configured)) {
            EXPECT_TRUE(returned.count(key)) << "missing an itemset of support " << support;
          }
        }
      }
    }
  }

  int exactSizes = 0;    // sizes checked against the whole top N
  int boundedSizes = 0;  // sizes checked for the itemsets sure to be listed
};

TEST_F(BruteForceTest, SmallFiles) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int items = 5 + static_cast<int>(random() % 10);
    const int count = 10 + static_cast<int>(random() % 150);
    const int asked = 1 + static_cast<int>(random() % 10);
    const int k = 2 + static_cast<int>(random() % 3);
    const int maxLength = 2 + static_cast<int>(random() % 6);
    const Transactions transactions = randomTransactions(random, items, count, maxLength);
    // A small configured transaction count puts the upper bound into play now and then.
    const int configured = trial % 5 == 0 ? count / 3 + 1 : count + 1;
    check(transactions, items, asked, k, configured);
  }
  // Both cases are exercised.
  EXPECT_GT(exactSizes, 500);
  EXPECT_GT(boundedSizes, 20);
}

// Main trees large enough to be walked through their compact copy.
TEST_F(BruteForceTest, LargeFiles) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 2; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Transactions transactions = randomTransactions(random, 300, 25000, 8);
    check(transactions, 300, 15 + 20 * trial, 3, 25001);
  }
  EXPECT_EQ(exactSizes, 6);
}

}  // namespace
}  // namespace varnel
