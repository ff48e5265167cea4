// The bucket window: admitting summaries while filling, shifting and evicting once full, and the
// memory figure.
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::record;

// A two-size summary of bucket q: size 0 holds one record {q} with support q + 1 when with1,
// size 1 holds two records.
SizeResults summaryOf(int q, bool with1 = true) {
  SizeResults summary(2);
  if (with1) summary[0].push_back(record({q}, q + 1));
  summary[1].push_back(record({q, q + 1}, 7));
  summary[1].push_back(record({q, q + 2}, 6));
  return summary;
}

std::vector<int> countsOf(bool with1 = true) { return {with1 ? 1 : 0, 2}; }

// The bucket each row in use holds, read back from its size-1 record.
std::vector<int> bucketsIn(const Window& window, int filled) {
  std::vector<int> buckets;
  for (int r = 0; r < filled; ++r) buckets.push_back(window[r][1][0].items[0]);
  return buckets;
}

class WindowTest : public testing::StreamTest {
 protected:
  void start(int rows) {
    windowResults.assign(rows, SizeResults(2));
    noOfEntry.assign(rows, std::vector<int>(2, 0));
  }
  // Admits bucket q the way the pipeline does; returns the new filled count.
  int admit(int q, int filled, int rows, bool with1 = true) {
    SizeResults summary = summaryOf(q, with1);
    switchBucket(windowResults, filled, rows, summary, countsOf(with1), 2, noOfEntry);
    return filled < rows ? filled + 1 : filled;
  }
};

TEST_F(WindowTest, WhileNotFullOnlyRowFilledChanges) {
  start(3);
  int filled = admit(0, 0, 3);
  filled = admit(1, filled, 3);
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(bucketsIn(windowResults, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(noOfEntry, (EntryCounts{{1, 2}, {1, 2}, {0, 0}}));
  EXPECT_EQ(windowResults[0][0][0].support, 1);
}

TEST_F(WindowTest, EvictionSequenceKeepsTheLastRowsOldestFirst) {
  const int rows = 3;
  start(rows);
  int filled = 0;
  // Bucket 3 is admitted without a size-0 record: its count 0 must follow it up the rows.
  for (int q = 0; q <= rows + 2; ++q) filled = admit(q, filled, rows, q != 3);
  EXPECT_EQ(filled, rows);
  EXPECT_EQ(bucketsIn(windowResults, rows), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(noOfEntry, (EntryCounts{{0, 2}, {1, 2}, {1, 2}}));
  EXPECT_EQ(windowResults[1][0][0].support, 5);
  EXPECT_EQ(evaluateNoOfEntryBucket(windowResults, rows, 2, noOfEntry), 8);
}

TEST_F(WindowTest, WindowOfOneReplacesRowZeroAtEverySwitch) {
  start(1);
  int filled = admit(0, 0, 1);
  for (int q = 1; q <= 3; ++q) {
    filled = admit(q, filled, 1);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(bucketsIn(windowResults, 1), std::vector<int>{q});
  }
}

TEST_F(WindowTest, MemoryFigureCountsOnlyFilledRows) {
  start(4);
  int filled = admit(0, 0, 4);
  admit(1, filled, 4, false);
  EXPECT_EQ(evaluateNoOfEntryBucket(windowResults, 4, 2, noOfEntry), 5);
  EXPECT_EQ(evaluateNoOfEntryBucket(windowResults, 1, 2, noOfEntry), 3);
  EXPECT_EQ(evaluateNoOfEntryBucket(windowResults, 4, 1, noOfEntry), 1);
}

TEST_F(WindowTest, FreeBucketReleasesOnlySizesWithRecords) {
  SizeResults summary = summaryOf(0);
  summary[0].push_back(record({9}, 1));  // a stale array behind a count of 0 is not followed
  freeBucket(summary, {0, 2}, 2);
  EXPECT_EQ(summary[0].size(), 2u);
  EXPECT_TRUE(summary[1].empty());
}

TEST_F(WindowTest, PrintBucketWritesNothing) {
  SizeResults summary = summaryOf(0);
  testing::CapturedStdout capture;
  printBucket(debugFilePtr, summary, countsOf(), 2);
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(debugText(), "");
}

}  // namespace
}  // namespace varnel
