// Bucket mining end to end with the exact miner: the first bucket whole, a later bucket against
// a window that is filling and against a full one (row 0 left out), the store-more extension,
// the "hello" lines and supports beyond 16 bits.
#include <ostream>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::CapturedStdout;
using testing::record;
using testing::supportsOf;
using testing::writeFile;

// Single-item transactions: (item, how many), in file order.
std::string singleItems(const std::vector<std::pair<int, int>>& runs) {
  std::string text;
  for (const auto& [item, times] : runs) {
    for (int i = 0; i < times; ++i) text += "1 " + std::to_string(item) + "\n";
  }
  return text;
}

std::vector<int> itemsOf(const ItemsetArray& records) {
  std::vector<int> items;
  for (const Itemset& r : records) items.push_back(r.items[0]);
  return items;
}

class BucketMiningTest : public testing::StreamTest {
 protected:
  // topK 2, noOfBucket 2, epsilon 0.5: the optimal rank is 24, and the delta bound is f1 / 12.
  void configure(int sizes, int numItems, const std::string& data) {
    writeFile("configSample.txt", "2 " + std::to_string(sizes) + " 0.1 " +
                                      std::to_string(numItems) +
                                      " 1000000 0\ndata.txt tree.txt out.txt\n2 91 2\n0.5\n");
    writeFile("data.txt", data);
    epsilon = 0.5;
    weights_.assign(sizes, 1.0);
  }
  void startWindow(int rows, int sizes) {
    windowResults.assign(rows, SizeResults(sizes));
    noOfEntry.assign(rows, std::vector<int>(sizes, 0));
  }
  SizeResults mine(int q, int filled, int sizes, std::vector<int>& counts, int k = 2,
                   int transPerBucket = 91) {
    return createNewBucket("configSample.txt", q * transPerBucket, (q + 1) * transPerBucket - 1, k,
                           sizes, weights_, windowResults, noOfEntry, filled, 2, counts,
                           transPerBucket);
  }

  std::vector<double> weights_;
};

// Buckets of 91 transactions. Bucket 0: item 0 81 times, 1 8 times, 2 twice. Bucket 1: 1 (50),
// 3 (30), 5 (6), 4 (5). Bucket 2: 0 (45), 3 (35), 2 (6), 4 (5).
const std::string kThreeBuckets = singleItems({{0, 81}, {1, 8}, {2, 2}}) +
                                  singleItems({{1, 50}, {3, 30}, {5, 6}, {4, 5}}) +
                                  singleItems({{0, 45}, {3, 35}, {2, 6}, {4, 5}});

TEST_F(BucketMiningTest, FirstBucketKeepsTheWholeExactResult) {
  configure(1, 6, kThreeBuckets);
  startWindow(2, 1);
  std::vector<int> counts;
  CapturedStdout capture;
  SizeResults summary = mine(0, 0, 1, counts);
  const std::string out = capture.take();
  EXPECT_EQ(out.rfind("~~~~~~~~~~~~optimal rank:24\n", 0), 0u) << out;
  ASSERT_EQ(counts, std::vector<int>{3});
  EXPECT_EQ(itemsOf(summary[0]), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(supportsOf(summary[0]), (std::vector<int>{81, 8, 2}));
  EXPECT_EQ(debugText(), "");
}

TEST_F(BucketMiningTest, LaterBucketAgainstAFillingWindowKeepsTheBoundedPrefix) {
  configure(1, 6, kThreeBuckets);
  startWindow(2, 1);
  std::vector<int> counts;
  CapturedStdout capture;
  windowResults[0] = mine(0, 0, 1, counts);
  noOfEntry[0] = counts;

  SizeResults summary = mine(1, 1, 1, counts);
  const std::string out = capture.take();
  // Miss bound of row 0: 1. The 2nd largest min is 58 ({1}: 8 + 50), reached only by rank 0;
  // with f1 = 81 the delta bound is 6, so the error terms 49 and 29 add ranks 1 and 2, and 5
  // stops there.
  ASSERT_EQ(counts, std::vector<int>{3});
  ASSERT_EQ(summary[0].size(), 3u);
  EXPECT_EQ(itemsOf(summary[0]), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(supportsOf(summary[0]), (std::vector<int>{50, 30, 6}));
  EXPECT_EQ(f1, 81);
  EXPECT_EQ(debugText(), "in findNewBucket\n");
  EXPECT_EQ(out.find("hello"), std::string::npos);
  EXPECT_NE(out.find("~~~~~~~~~~~~optimal rank:24\n"), std::string::npos);
}

TEST_F(BucketMiningTest, FullWindowLeavesRowZeroOut) {
  configure(1, 6, kThreeBuckets);
  startWindow(2, 1);
  windowResults[0][0] = {record({0}, 81), record({1}, 8), record({2}, 2)};
  windowResults[1][0] = {record({1}, 50), record({3}, 30), record({5}, 6)};
  noOfEntry = {{3}, {3}};
  std::vector<int> counts;
  CapturedStdout capture;
  SizeResults summary = mine(2, 2, 1, counts);
  capture.take();
  // Only row 1 is merged (miss bound 5): {0} is new with max 45 + 5, {3} reaches 65; the 2nd
  // largest min is 50 ({1} of row 1), so rank 1 is the last to qualify. Delta bound 65 / 12 = 5:
  // the error term 34 adds rank 2, then 5 stops.
  ASSERT_EQ(counts, std::vector<int>{3});
  EXPECT_EQ(itemsOf(summary[0]), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(supportsOf(summary[0]), (std::vector<int>{45, 35, 6}));
  EXPECT_EQ(f1, 65);
}

// A size that retains nothing of a non-empty list keeps the list's first record beyond its count
// (its support is the bucket's miss bound), or nothing at all with the legacy setting.
TEST_F(BucketMiningTest, FewerThanTopKPositiveBoundsRetainNothing) {
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    legacy = legacySetting;
    configure(1, 6, singleItems({{4, 91}}) + singleItems({{4, 91}}));
    startWindow(2, 1);
    std::vector<int> counts;
    CapturedStdout capture;
    windowResults[0] = mine(0, 0, 1, counts);
    noOfEntry[0] = counts;
    SizeResults summary = mine(1, 1, 1, counts);
    capture.take();
    EXPECT_EQ(counts, std::vector<int>{0});  // a single candidate, topK is 2
    EXPECT_EQ(supportsOf(summary[0]), legacySetting ? std::vector<int>{} : std::vector<int>{91});
    EXPECT_EQ(missBoundOf(summary[0], counts[0]), legacySetting ? 0 : 91);
  }
}

// No rank of the new bucket reaches the K-th lower bound (the two largest mins are row 0's).
// The store-more step then starts from count 0: with the miss sum within the delta bound
// (45 / 12 = 3) nothing is kept; above it, the ranked list is kept from its front.
struct EmptySelectionCase {
  const char* name;
  std::string data;
  std::vector<int> expectedSupports;
  std::vector<int> firstSupport;  // the new bucket's largest support
};
void PrintTo(const EmptySelectionCase& c, std::ostream* os) { *os << c.name; }

class EmptySelectionTest : public BucketMiningTest,
                           public ::testing::WithParamInterface<EmptySelectionCase> {};

TEST_P(EmptySelectionTest, StoreMoreStartsFromNothing) {
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    legacy = legacySetting;
    configure(1, 6, GetParam().data);
    startWindow(2, 1);
    std::vector<int> counts;
    CapturedStdout capture;
    windowResults[0] = mine(0, 0, 1, counts);
    noOfEntry[0] = counts;
    SizeResults summary = mine(1, 1, 1, counts);
    capture.take();
    std::vector<int> expected = GetParam().expectedSupports;
    EXPECT_EQ(counts, std::vector<int>{static_cast<int>(expected.size())});
    // Keeping nothing, a sound summary remembers the list's first support.
    if (expected.empty() && !legacySetting) expected = GetParam().firstSupport;
    EXPECT_EQ(supportsOf(summary[0]), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptySelectionTest,
                         ::testing::Values(
                             // Miss sum 1: the size keeps nothing.
                             EmptySelectionCase{"NothingKept",
                                                singleItems({{0, 45}, {1, 44}, {2, 2}}) +
                                                    singleItems({{3, 40}, {4, 30}, {5, 21}}),
                                                {},
                                                {40}},
                             // Miss sum 5: every record is added one at a time.
                             EmptySelectionCase{"ExtendedFromTheFront",
                                                singleItems({{0, 45}, {1, 40}, {2, 6}}) +
                                                    singleItems({{3, 34}, {4, 30}, {5, 27}}),
                                                {34, 30, 27},
                                                {34}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(BucketMiningTest, HelloOncePerSizeReachingTheSelectionWhenExpectedKIsThree) {
  // Pairs {0, 1} three times and the single item 2: sizes 1 and 2 have results, size 3 none.
  std::string bucket = "2 0 1\n2 0 1\n2 0 1\n1 2\n";
  for (int expectedK : {3, 2}) {
    configure(expectedK, 4, bucket + bucket);
    startWindow(2, expectedK);
    std::vector<int> counts;
    CapturedStdout capture;
    windowResults[0] = createNewBucket("configSample.txt", 0, 3, 1, expectedK, weights_,
                                       windowResults, noOfEntry, 0, 2, counts, 4);
    noOfEntry[0] = counts;
    ASSERT_GT(counts[1], 0) << "the pair must be found";
    SizeResults summary = createNewBucket("configSample.txt", 4, 7, 1, expectedK, weights_,
                                          windowResults, noOfEntry, 1, 2, counts, 4);
    const std::string out = capture.take();
    size_t hellos = 0;
    for (size_t at = out.find("hello\n"); at != std::string::npos;
         at = out.find("hello\n", at + 1)) {
      ++hellos;
    }
    EXPECT_EQ(hellos, expectedK == 3 ? 2u : 0u) << "expectedK " << expectedK;
    ASSERT_GT(counts[1], 0);
    EXPECT_EQ(summary[1][0].items, (std::vector<int>{0, 1}));
    EXPECT_EQ(summary[1][0].support, 3);
  }
}

TEST_F(BucketMiningTest, SupportsBeyondSixteenBitsInABigBucket) {
  const int size = 40000;
  configure(1, 2, singleItems({{0, size}}) + singleItems({{0, 39000}, {1, 1000}}));
  startWindow(2, 1);
  std::vector<int> counts;
  CapturedStdout capture;
  windowResults[0] = mine(0, 0, 1, counts, 1, size);
  noOfEntry[0] = counts;
  ASSERT_EQ(supportsOf(windowResults[0][0]), std::vector<int>{40000});
  SizeResults summary = mine(1, 1, 1, counts, 1, size);
  std::vector<int> answerCounts;
  windowResults[1] = summary;
  noOfEntry[1] = counts;
  Answer answer = findItemset(windowResults, 2, noOfEntry, 1, 1, answerCounts);
  capture.take();
  ASSERT_EQ(counts, std::vector<int>{2});
  EXPECT_EQ(supportsOf(summary[0]), (std::vector<int>{39000, 1000}));
  ASSERT_EQ(answerCounts, std::vector<int>{1});
  EXPECT_EQ(answer[0][0].min, 79000);
  EXPECT_EQ(answer[0][0].max, 79000);
}

}  // namespace
}  // namespace varnel
