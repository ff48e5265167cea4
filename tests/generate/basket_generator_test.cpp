// The synthetic basket generator: deterministic from its seed, well-formed transactions, the
// average length asked for, and what correlation and corruption do to the patterns.
#include "basket_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace varnel::generate {
namespace {

double averageLength(const std::vector<std::vector<int>>& baskets) {
  double total = 0;
  for (const std::vector<int>& basket : baskets) total += static_cast<double>(basket.size());
  return total / static_cast<double>(baskets.size());
}

TEST(BasketGeneratorTest, SameSeedSameBasketsOtherSeedOthers) {
  BasketParameters p;
  p.transactions = 2000;
  const auto first = generateBaskets(p);
  EXPECT_EQ(generateBaskets(p), first);
  p.seed = 2;
  EXPECT_NE(generateBaskets(p), first);
}

TEST(BasketGeneratorTest, BasketsHoldDistinctAscendingItemsInRange) {
  BasketParameters p;
  p.transactions = 5000;
  p.items = 50;
  for (const std::vector<int>& basket : generateBaskets(p)) {
    ASSERT_FALSE(basket.empty());
    for (std::size_t k = 0; k < basket.size(); ++k) {
      ASSERT_GE(basket[k], 0);
      ASSERT_LT(basket[k], p.items);
      if (k > 0) {
        ASSERT_LT(basket[k - 1], basket[k]);
      }
    }
  }
}

TEST(BasketGeneratorTest, AverageLengthFollowsT) {
  for (double t : {5.0, 10.0, 40.0}) {
    BasketParameters p;
    p.transactions = 20000;
    p.averageLength = t;
    p.averagePattern = t / 4;
    // Patterns drawn for a basket overlap, so a basket ends somewhat below its drawn size.
    const double average = averageLength(generateBaskets(p));
    EXPECT_GT(average, 0.75 * t) << t;
    EXPECT_LT(average, 1.15 * t) << t;
  }
}

TEST(BasketGeneratorTest, CorruptionDropsItemsOfThePatterns) {
  // One pattern and baskets of about one item, so that a basket is the first copy of the
  // pattern that keeps an item: uncorrupted, the whole pattern.
  BasketParameters p;
  p.transactions = 2000;
  p.patterns = 1;
  p.averagePattern = 8;
  p.averageLength = 1;
  p.corruptionMean = 0;
  p.corruptionVariance = 0;
  const auto whole = generateBaskets(p);
  for (const std::vector<int>& basket : whole) ASSERT_EQ(basket, whole[0]);
  p.corruptionMean = 0.9;
  const auto corrupted = generateBaskets(p);
  for (const std::vector<int>& basket : corrupted) {
    ASSERT_TRUE(std::includes(whole[0].begin(), whole[0].end(), basket.begin(), basket.end()));
  }
  EXPECT_LT(averageLength(corrupted), 0.8 * averageLength(whole));
}

TEST(BasketGeneratorTest, CorrelationSharesItemsWithThePreviousPattern) {
  // Baskets about the size of a pattern, uncorrupted, over many items: the items seen are those
  // of the patterns drawn, fewer when each pattern repeats its predecessor's items.
  BasketParameters p;
  p.transactions = 3000;
  p.items = 10000;
  p.patterns = 300;
  p.averagePattern = 6;
  p.averageLength = 6;
  p.corruptionMean = 0;
  p.corruptionVariance = 0;
  auto distinctItems = [&p] {
    std::set<int> seen;
    for (const std::vector<int>& basket : generateBaskets(p))
      seen.insert(basket.begin(), basket.end());
    return seen.size();
  };
  p.correlation = 0;
  const std::size_t independent = distinctItems();
  p.correlation = 1;
  EXPECT_LT(distinctItems(), 0.85 * static_cast<double>(independent));
}

// The benchmark suite's click stream (bench/read_table.py): log-normal lengths capped at 700 and
// Zipf items drawn one at a time give its shape, most transactions of one item, 1 % of them
// over 100 items, the longest at the cap.
TEST(BasketGeneratorTest, LogNormalLengthsHaveAHeavyCappedTail) {
  const BasketParameters p = clickStreamShape();
  const auto baskets = generateBaskets(p);
  std::size_t longest = 0;
  int overHundred = 0;
  int single = 0;
  std::set<int> items;
  for (const std::vector<int>& basket : baskets) {
    longest = std::max(longest, basket.size());
    overHundred += basket.size() > 100 ? 1 : 0;
    single += basket.size() == 1 ? 1 : 0;
    items.insert(basket.begin(), basket.end());
  }
  const double mean = averageLength(baskets);
  EXPECT_GT(mean, 7.5);
  EXPECT_LT(mean, 8.5);
  EXPECT_GT(overHundred, 250);  // 0.7 % to 1.4 % of the transactions
  EXPECT_LT(overHundred, 500);
  EXPECT_EQ(longest, 700u);
  EXPECT_GT(single, 36000 / 2);  // the median transaction holds one item
  EXPECT_GT(items.size(), 15000u);
}

TEST(BasketGeneratorTest, ItemSkewMakesLowItemsPopular) {
  BasketParameters p;
  p.transactions = 5000;
  p.items = 2000;
  std::vector<int> uniform(p.items, 0);
  for (const auto& basket : generateBaskets(p)) {
    for (int item : basket) ++uniform[item];
  }
  p.itemSkew = 1;
  std::vector<int> skewed(p.items, 0);
  for (const auto& basket : generateBaskets(p)) {
    for (int item : basket) ++skewed[item];
  }
  auto firstTen = [](const std::vector<int>& counts) {
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += counts[i];
    return sum;
  };
  EXPECT_GT(firstTen(skewed), 10 * firstTen(uniform));
}

}  // namespace
}  // namespace varnel::generate
