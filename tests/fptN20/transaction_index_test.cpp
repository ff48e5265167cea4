// The transaction file index: a run that seeks to its range through it prints and returns exactly
// what a run that reads the file from its start does (maxSize from the skipped part and the
// failures in it included), and a changed file or another item count is never served from it.
#include "transaction_index.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "basket_generator.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::describe;
using testing::maskCpuTimes;
using testing::runMiner;
using testing::Transactions;

// Deterministic transactions of 1 .. 8 items out of 20, items repeated now and then.
Transactions stream(int count) {
  Transactions t(count);
  unsigned state = 7;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (std::vector<int>& basket : t) {
    const int length = 1 + static_cast<int>(next() % 8);
    for (int k = 0; k < length; ++k) basket.push_back(static_cast<int>(next() % 20));
  }
  return t;
}

struct Outcome {
  int status = 0;
  std::string text;  // standard output (times masked) and the result
  std::int64_t parsed = 0;
};

class TransactionIndexTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    // The files here are written just before they are read.
    indexSettleNanoseconds = 0;
  }

  Outcome run(int a, int b, int topN = 5, int sizes = 3) {
    SizeResults result;
    std::vector<int> counts;
    const std::int64_t before = transactionsParsed;
    const testing::GuardedRun guarded = runMiner(a, b, topN, sizes, result, counts);
    Outcome outcome{guarded.status, maskCpuTimes(guarded.out), transactionsParsed - before};
    for (std::size_t s = 0; s < counts.size(); ++s) {
      outcome.text += describe(result[s], counts[s]) + "\n";
    }
    return outcome;
  }

  // The same run on a program state that has never read the file.
  Outcome fresh(int a, int b, int topN = 5, int sizes = 3) {
    resetMinerState();
    indexSettleNanoseconds = 0;
    return run(a, b, topN, sizes);
  }
};

TEST_F(TransactionIndexTest, RunDeepInTheFileEqualsTheFullRead) {
  writeData(stream(6000));
  writeConfig(5, 3, 20, 100000);
  struct Range {
    int a, b;
  };
  const Range ranges[] = {{3500, 700}, {5999, 1}, {1024, 1024}, {0, 6000}, {2047, 2}, {4000, 0}};
  for (const Range& r : ranges) {
    const Outcome uncached = fresh(r.a, r.b);
    ASSERT_EQ(uncached.status, 0) << uncached.text;
    ASSERT_EQ(run(0, 6000).status, 0);  // indexes the whole file
    const Outcome cached = run(r.a, r.b);
    EXPECT_EQ(cached.text, uncached.text) << r.a << " " << r.b;
    EXPECT_EQ(cached.status, 0);
    // Only the range and at most one stride before it are parsed, and the range only once.
    EXPECT_LE(cached.parsed, r.b + 1023) << r.a << " " << r.b;
  }
}

TEST_F(TransactionIndexTest, BucketAfterBucketParsesEachRangeOnce) {
  writeData(stream(3000));
  writeConfig(5, 3, 20, 100000);
  for (int q = 0; q < 30; ++q) {
    const Outcome bucket = run(q * 100, 100);
    ASSERT_EQ(bucket.status, 0) << bucket.text;
    EXPECT_EQ(bucket.parsed, 100) << "bucket " << q;
  }
  // The window of the last four buckets starts behind the furthest transaction read.
  const Outcome window = run(2600, 400);
  EXPECT_EQ(window.text, fresh(2600, 400).text);
}

TEST_F(TransactionIndexTest, RunsOfBothSettingsInTurnKeepBothIndexes) {
  // A legacy run's tools read its buckets as written and the exact top K of its windows as sets,
  // in turn: neither way may make the other start the file again.
  writeData(stream(3000));
  writeConfig(5, 3, 20, 100000);
  for (int q = 0; q < 30; ++q) {
    legacy = true;
    const Outcome bucket = run(q * 100, 100);
    ASSERT_EQ(bucket.status, 0) << bucket.text;
    EXPECT_EQ(bucket.parsed, 100) << "bucket " << q;
    legacy = false;
    const int first = std::max(0, q - 3) * 100;
    const Outcome window = run(first, (q + 1) * 100 - first);
    ASSERT_EQ(window.status, 0) << window.text;
    // The window starts behind the furthest transaction read: at most a stride before it.
    EXPECT_LE(window.parsed, (q + 1) * 100 - first + 1023) << "window " << q;
  }
  legacy = false;
  const Outcome sound = run(2600, 400);
  EXPECT_EQ(sound.text, fresh(2600, 400).text);
  legacy = true;
  const Outcome kept = run(2600, 400);
  EXPECT_EQ(kept.text, fresh(2600, 400).text);
}

TEST_F(TransactionIndexTest, BucketsOfAGeneratedStreamEqualFullReads) {
  generate::BasketParameters p;
  p.transactions = 12000;
  p.items = 300;
  p.patterns = 100;
  p.averageLength = 8;
  writeData(generate::generateBaskets(p));
  writeConfig(30, 4, p.items, p.transactions + 1);
  std::vector<Outcome> indexed;
  for (int q = 0; q < 12; ++q) indexed.push_back(run(q * 1000, 1000, 30, 4));
  const Outcome window = run(8000, 4000, 30, 4);
  for (int q = 0; q < 12; ++q) {
    EXPECT_EQ(indexed[q].text, fresh(q * 1000, 1000, 30, 4).text) << "bucket " << q;
  }
  EXPECT_EQ(window.text, fresh(8000, 4000, 30, 4).text);
}

TEST_F(TransactionIndexTest, MaxSizeComesFromALongSkippedTransaction) {
  // The longest transaction lies before the range: before a stride point, on one, and between the
  // last stride point and the range (parsed again on the way to it).
  for (int at : {10, 1023, 1024, 2047, 2048, 2100, 2499}) {
    Transactions t = stream(3000);
    t[at].clear();
    for (int item = 0; item < 15; ++item) t[at].push_back(item);
    writeData(t);
    writeConfig(5, 0, 20, 100000);  // no bound on the size: realK is maxSize
    const Outcome uncached = fresh(2500, 100, 5, 15);
    ASSERT_EQ(uncached.status, 0) << uncached.text;
    ASSERT_NE(uncached.text.find("maxSize = 15\nrealK = 15\n"), std::string::npos);
    ASSERT_EQ(run(0, 3000, 5, 15).status, 0);
    EXPECT_EQ(run(2500, 100, 5, 15).text, uncached.text) << "longest at " << at;
  }
}

TEST_F(TransactionIndexTest, FailuresInTheSkippedPartAppearAsBefore) {
  struct Case {
    const char* name;
    int at;            // the transaction that is bad
    const char* text;  // what it is replaced by
    int indexedItems;  // item count of the run that indexes the file first
    int indexedUpTo;   // the transactions it covers
    const char* line;
  };
  const Case cases[] = {
      {"not a number", 2000, "2 1 x", 20, 2000,
       "Invalid data file, data.txt, transaction 2000: not a number.\n"},
      {"length", 2000, "21 1", 20, 2000,
       "Invalid data file, data.txt, transaction 2000: length 21 is out of range.\n"},
      // Sound for 25 items, indexed so, and read with 20.
      {"item", 700, "2 1 22", 25, 3000,
       "Invalid data file, data.txt, transaction 700: item 22 is out of range.\n"},
      {"ends early", 2999, "5 1 2", 20, 2999,
       "Invalid data file, data.txt, transaction 2999: ends early.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const std::vector<int>& basket : stream(3000)) {
      lines.push_back(testing::transactionsText({basket}));
    }
    lines[c.at] = std::string(c.text) + "\n";
    std::string text;
    for (const std::string& line : lines) text += line;
    if (c.at == 2999) text.pop_back();  // the file ends inside the transaction
    testing::writeFile("data.txt", text);

    writeConfig(5, 3, 20, 100000);
    const Outcome uncached = fresh(2900, 200);
    ASSERT_EQ(uncached.status, 1) << c.name;
    EXPECT_EQ(uncached.text, c.line) << c.name;

    writeConfig(5, 3, c.indexedItems, 100000);
    ASSERT_EQ(run(0, c.indexedUpTo).status, 0) << c.name;
    writeConfig(5, 3, 20, 100000);
    const Outcome cached = run(2900, 200);
    EXPECT_EQ(cached.status, 1) << c.name;
    EXPECT_EQ(cached.text, uncached.text) << c.name;
  }
}

TEST_F(TransactionIndexTest, AChangedFileIsReadAgain) {
  Transactions before = stream(3000);
  writeData(before);
  writeConfig(5, 3, 20, 100000);
  ASSERT_EQ(run(0, 3000).status, 0);

  // Same length of text, other numbers: items 8 and 9 trade places.
  Transactions changed = before;
  for (std::vector<int>& basket : changed) {
    for (int& item : basket) item = item == 9 ? 8 : item == 8 ? 9 : item;
  }
  struct stat st {};
  ASSERT_EQ(stat("data.txt", &st), 0);
  const off_t size = st.st_size;
  writeData(changed);
  ASSERT_EQ(stat("data.txt", &st), 0);
  ASSERT_EQ(st.st_size, size);
  // The rewrite may fall in the same timestamp tick (that is what the settle time guards
  // against, and it is 0 here): a distinct modification time makes the change visible.
  const timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "data.txt", times, 0), 0);
  const Outcome afterChange = run(2500, 300);
  EXPECT_EQ(afterChange.parsed, 2500 + 300);
  EXPECT_EQ(afterChange.text, fresh(2500, 300).text);

  // A longer file: offsets into the old one would point into the middle of numbers.
  ASSERT_EQ(run(0, 3000).status, 0);
  Transactions longer = changed;
  for (int t = 0; t < 3000; t += 7) longer[t].insert(longer[t].begin(), 11);
  writeData(longer);
  const Outcome afterGrowth = run(2500, 300);
  EXPECT_EQ(afterGrowth.parsed, 2500 + 300);
  EXPECT_EQ(afterGrowth.text, fresh(2500, 300).text);
}

TEST_F(TransactionIndexTest, AFileJustWrittenIsNotIndexed) {
  // Written within the settle time: a second change in the same timestamp tick could go unseen.
  indexSettleNanoseconds = kIndexSettleNanoseconds;
  writeData(stream(3000));
  writeConfig(5, 3, 20, 100000);
  ASSERT_EQ(run(0, 3000).status, 0);
  EXPECT_EQ(run(2500, 300).parsed, 2800);
}

TEST_F(TransactionIndexTest, AnotherFileOfTheSameNameIsReadAgain) {
  writeData(stream(3000));
  writeConfig(5, 3, 20, 100000);
  ASSERT_EQ(run(0, 3000).status, 0);
  ASSERT_EQ(std::rename("data.txt", "old.txt"), 0);
  Transactions other = stream(3000);
  other[5].clear();
  for (int item = 0; item < 12; ++item) other[5].push_back(item);
  writeData(other);
  const Outcome replaced = run(2500, 300);
  EXPECT_EQ(replaced.parsed, 2800);
  EXPECT_NE(replaced.text.find("maxSize = 12\n"), std::string::npos) << replaced.text;
}

}  // namespace
}  // namespace varnel
