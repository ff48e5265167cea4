// Offline analysis: loading a stream, per-bucket frequent items and their distribution.
#include <string>
#include <vector>

#include "test_support.h"
#include "trans.h"

namespace varnel {
namespace {

using testing::runCaptured;
using testing::writeFile;

// Checks the offline path on small inputs whose results can be worked out by hand. A stream, read
// from a file or built by makeStream with each length kept equal to its item count, is cut by
// divideData into per-bucket lists of frequent items, and analyzeBucket turns such lists into
// shares and mean supports by number of buckets. The last tests select from a hashed candidate
// table that is filled first and given its bounds by findMinMax before the selection runs.
std::vector<Transaction> makeStream(const std::vector<std::vector<int>>& baskets) {
  std::vector<Transaction> stream;
  for (const auto& items : baskets) {
    Transaction& t = stream.emplace_back();
    t.length = static_cast<int>(items.size());
    t.items = items;
  }
  return stream;
}

class ReadDataTest : public testing::TempDirTest {};

TEST_F(ReadDataTest, LoadsTransactionsInFileOrderAfterTheSkipped) {
  numItem = 10;
  noOfSkip = 1;
  writeFile("t.txt", "1 9\n3 4 0 4\n0\n2 7 1\n5 1 2 3 4 5\n");
  std::vector<Transaction> stream;
  auto run = runCaptured([&] {
    stream = readData("t.txt", 3);
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(stream.size(), 3u);
  // A transaction is a set: the item listed again is dropped.
  EXPECT_EQ(stream[0].length, 2);
  EXPECT_EQ(stream[0].items, (std::vector<int>{4, 0}));
  EXPECT_EQ(stream[1].length, 0);
  EXPECT_TRUE(stream[1].items.empty());
  EXPECT_EQ(stream[2].items, (std::vector<int>{7, 1}));
}

TEST_F(ReadDataTest, Failures) {
  numItem = 10;
  // Two complete transactions where three are requested: the third read fails, and the message
  // calls it 2 because it counts from zero.
  writeFile("short.txt", "2 1 2\n1 3\n");
  struct Case {
    const char* path;
    const char* line;
  };
  for (const Case& c : {Case{"missing.txt", "File missing.txt cannot be opened!\n"},
                        Case{"short.txt",
                             "Invalid data file, short.txt, transaction 2: ends "
                             "early.\n"}}) {
    auto run = runCaptured([&] {
      readData(c.path, 3);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << c.path;
    EXPECT_EQ(run.out, c.line);
  }
}

TEST(DivideDataTest, EqualBucketsOfTheTruncatedQuotientAndTheRestIgnored) {
  // Ten transactions in three buckets: buckets of three, transaction 9 (item 4) unused.
  auto stream = makeStream({{0}, {0}, {1}, {1}, {1}, {2}, {3}, {3}, {3}, {4}});
  std::vector<int> recordCounts;
  int belowMin = 0;
  std::vector<ItemsetArray> results;
  testing::CapturedStdout capture;
  // 10 / 3 gives buckets of 3: {0,0,1}, {1,1,2} and {3,3,3}.
  results = divideData(stream, 10, 5, 3, 1, recordCounts, belowMin);
  EXPECT_EQ(capture.take(),
            "   Bucket 0: no. of entries : 2\n"
            "   Bucket 1: no. of entries : 2\n"
            "   Bucket 2: no. of entries : 1\n");
  ASSERT_EQ(recordCounts, (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(results[0][0].items, std::vector<int>{0});
  EXPECT_EQ(results[0][0].support, 2);
  EXPECT_EQ(results[0][1].items, std::vector<int>{1});
  EXPECT_EQ(results[0][1].support, 1);
  EXPECT_EQ(results[1][0].items, std::vector<int>{1});
  EXPECT_EQ(results[1][1].items, std::vector<int>{2});
  EXPECT_EQ(results[2][0].items, std::vector<int>{3});
  EXPECT_EQ(results[2][0].support, 3);
  // Of the 5 items, two reach the minimum in buckets 0 and 1 and one in bucket 2, which leaves 3,
  // 3 and 4 below it.
  EXPECT_EQ(belowMin, 3 + 3 + 4);  // item 4 never counts
}

TEST(DivideDataTest, MinimumCountAndRepeatedListingsAndTheBelowMinimumTotalOnlyGrows) {
  // Item 5 is listed twice in one transaction and counts 2; item 2 once.
  auto stream = makeStream({{5, 2, 5}});
  std::vector<int> recordCounts;
  // A non-zero start shows that the call adds to the total instead of resetting it.
  int belowMin = 100;
  testing::CapturedStdout capture;
  auto results = divideData(stream, 1, 8, 1, 2, recordCounts, belowMin);
  capture.take();
  ASSERT_EQ(recordCounts, std::vector<int>{1});
  EXPECT_EQ(results[0][0].length, 1);
  EXPECT_EQ(results[0][0].items, std::vector<int>{5});
  EXPECT_EQ(results[0][0].support, 2);
  EXPECT_EQ(belowMin, 100 + 7);  // item 2 and the six absent items
}

TEST(DivideDataTest, MinimumOfZeroKeepsEveryItem) {
  auto stream = makeStream({{1}});
  std::vector<int> recordCounts;
  int belowMin = 0;
  testing::CapturedStdout capture;
  auto results = divideData(stream, 1, 3, 1, 0, recordCounts, belowMin);
  capture.take();
  ASSERT_EQ(recordCounts, std::vector<int>{3});
  // Item 0 with support 0 comes before item 1 with support 1, so records follow item number, not
  // support.
  EXPECT_EQ(results[0][0].support, 0);
  EXPECT_EQ(results[0][1].support, 1);
  EXPECT_EQ(belowMin, 0);
}

TEST(AnalyzeBucketTest, HistogramFractionsAndMeanSupports) {
  // Item 0 frequent in both buckets (supports 4 and 6), item 1 only in bucket 0 (3), item 2 only
  // in bucket 1 (5), item 3 in none.
  std::vector<ItemsetArray> results(2);
  auto add = [&](int bucket, int item, int support) {
    Itemset& r = results[bucket].emplace_back();
    r.length = 1;
    r.items = {item};
    r.support = support;
  };
  add(0, 0, 4);
  add(0, 1, 3);
  add(1, 0, 6);
  add(1, 2, 5);
  std::vector<double> fractions;
  // The fifth argument, 1, is the below-minimum total that feeds share 0; item 3 is not added on
  // top, or the total would be 5 instead of 4.
  auto table = analyzeBucket(results, 2, 4, {2, 2}, 1, fractions);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], (std::vector<int>{0, 0}));
  // Row k repeats one mean in its first k columns and leaves the rest 0; the columns are not
  // per-bucket supports, which would give {3, 5} here.
  EXPECT_EQ(table[1], (std::vector<int>{4, 0}));  // (3 + 5) / 2 items / 1
  EXPECT_EQ(table[2], (std::vector<int>{5, 5}));  // 10 / 1 item / 2
  // total = extra 1 + 2 items in one bucket + 1 item in two
  EXPECT_EQ(fractions, (std::vector<double>{0.25, 0.5, 0.25}));
}

TEST(AnalyzeBucketTest, NothingFrequentGivesZeros) {
  std::vector<ItemsetArray> results(3);
  std::vector<double> fractions;
  auto table = analyzeBucket(results, 3, 5, {0, 0, 0}, 0, fractions);
  // The total is 0 here, so a plain division would give NaN, which equals nothing; zeros are
  // required. Three buckets need four shares, for 0 to 3 buckets.
  EXPECT_EQ(fractions, (std::vector<double>{0, 0, 0, 0}));
  for (const auto& row : table) EXPECT_EQ(row, (std::vector<int>{0, 0, 0}));
}

TEST(GetSatisfyResultNewTest, SelectsByUpperBoundAndNewestSupportInSlotAndEntryOrder) {
  CandidateTable table = allocateHash(7);
  std::vector<int> a = {1, 4};  // slot 5
  std::vector<int> b = {2, 3};  // slot 5, after {1, 4}
  std::vector<int> c = {0, 2};  // slot 2
  std::vector<int> d = {6, 1};  // slot 0, window only: newSupport 0
  ans_addEntry(0, d.data(), 2, 50, table, 7);
  ans_addEntryNew(1, a.data(), 2, 9, table, 7, 3, 0);
  ans_addEntryNew(1, b.data(), 2, 4, table, 7, 3, 1);
  ans_addEntryNew(1, c.data(), 2, 2, table, 7, 0, 2);  // max 2: below the bound
  // Gives d a max far above the bound of 4, so that only its missing newest support can keep it
  // out.
  findMinMax(table, 7, 1, {0});                        // d: min = max = 50
  // No valid count is -1, so a call that failed to set it would show.
  int count = -1;
  ItemsetArray records = getSatisfyResultNew(table, 7, 4, count);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].items, (std::vector<int>{1, 4}));
  EXPECT_EQ(records[0].support, 9);
  EXPECT_EQ(records[1].items, (std::vector<int>{2, 3}));
  EXPECT_EQ(records[1].support, 4);
  EXPECT_EQ(records[1].length, 2);
}

TEST(GetSatisfyResultNewTest, EntriesWithoutNewestSupportGiveNothing) {
  CandidateTable table = allocateHash(7);
  std::vector<int> a = {1, 4};
  std::vector<int> b = {3};
  ans_addEntry(0, a.data(), 2, 10, table, 7);
  ans_addEntry(1, b.data(), 1, 20, table, 7);
  findMinMax(table, 7, 2, {5, 5});
  int count = -1;
  // A bound of 0 rules out no entry by its max, which leaves the missing newest support as the
  // reason for the empty result.
  EXPECT_TRUE(getSatisfyResultNew(table, 7, 0, count).empty());
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace varnel
