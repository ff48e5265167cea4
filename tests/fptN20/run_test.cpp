// A whole miner run: its lines, the result cuts, the output file, the failures, repeated runs and
// long transactions.

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "header_table.h"
#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::describe;
using testing::fileExists;
using testing::maskCpuTimes;
using testing::readFile;
using testing::runCaptured;
using testing::runMiner;
using testing::writeFile;

class RunTest : public testing::MinerTest {};

const char kLines[] =
    "maxSize = 3\nrealK = 3\n\nheaderTableSize=3\nnumLarge[0]=2\nstartHeader=1\n"
    "build tree time:\nUser time : 0.000000 seconds\nSystem time : 0.000000 seconds\n\n";

TEST_F(RunTest, PrintsItsLinesAndReturnsEverySize) {
  writeData({{0, 1}, {0, 1, 2}, {1, 2}, {0}, {1}});
  writeConfig(7, 3, 4, 100);
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 5, 2, 3, result, counts);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(maskCpuTimes(run.out), kLines);
  ASSERT_EQ(result.size(), 3u);
  ASSERT_EQ(counts, (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(describe(result[0], counts[0]), "1:4 0:3");
  // Each itemset's items ascend, and equal supports go by the items compared in order.
  EXPECT_EQ(describe(result[1], counts[1]), "0,1:2 1,2:2");
  EXPECT_EQ(describe(result[2], counts[2]), "0,1,2:1");
  EXPECT_EQ(N, 2);  // the caller's request, not the configuration's 7
}

TEST_F(RunTest, TopNAboveTheItemCountIsCapped) {
  writeData({{0, 1}, {0, 1, 2}});
  writeConfig(1, 2, 3, 100);
  SizeResults result;
  std::vector<int> counts;
  ASSERT_EQ(runMiner(0, 2, 50, 2, result, counts).status, 0);
  EXPECT_EQ(N, 3);
  EXPECT_EQ(counts[0], 3);
}

TEST_F(RunTest, SupportAtTheTransactionCountIsLeftOut) {
  // {0, 1} has support 4: admitted only below the configured transaction count.
  writeData({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {2}});
  for (auto [configured, pairs] : {std::pair{4, 0}, {5, 1}}) {
    writeConfig(2, 2, 3, configured);
    SizeResults result;
    std::vector<int> counts;
    ASSERT_EQ(runMiner(0, 5, 2, 2, result, counts).status, 0);
    EXPECT_EQ(counts[1], pairs) << "numTrans " << configured;
    EXPECT_EQ(counts[0], 2);  // single items are not bounded
  }
}

TEST_F(RunTest, EmptyRangeGivesEmptyArraysOfEverySize) {
  writeData({{0, 1}});
  writeConfig(2, 3, 2, 100);
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(1, 0, 2, 3, result, counts);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(result.size(), 3u);
}

TEST_F(RunTest, NBelowOneReadsTheRangeButMinesNothing) {
  writeData({{0, 1}, {0, 1}});
  writeConfig(2, 2, 2, 100);
  writeFile("out.txt", "old contents");
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 2, 0, 2, result, counts);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(maskCpuTimes(run.out),
            "maxSize = 2\nrealK = 2\n\nheaderTableSize=2\nnumLarge[0]=0\nstartHeader=1\n"
            "build tree time:\nUser time : 0.000000 seconds\nSystem time : 0.000000 seconds\n\n");
  EXPECT_EQ(counts, (std::vector<int>{0, 0}));
  EXPECT_EQ(readFile("out.txt"), "");

  writeData({{0, 1}, {0, 7}});
  run = runMiner(0, 2, 0, 2, result, counts);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 1: item 7 is out of range.\n");
}

TEST_F(RunTest, EveryRunLeavesTheOutputFileEmpty) {
  writeData({{0, 1}});
  writeConfig(2, 2, 2, 100);
  writeFile("out.txt", "old contents");
  SizeResults result;
  std::vector<int> counts;
  ASSERT_EQ(runMiner(0, 1, 2, 2, result, counts).status, 0);
  EXPECT_TRUE(fileExists("out.txt"));
  EXPECT_EQ(readFile("out.txt"), "");
}

TEST_F(RunTest, FailuresEndWithTheirLine) {
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 1, 2, 2, result, counts);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open config. file, configSample.txt.\n");

  writeConfig(2, 2, 2, 100);
  run = runMiner(0, 1, 2, 2, result, counts);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open data file, data.txt.\n");

  writeData({{0, 1}});
  writeConfig(2, 2, 2, 100, "no/such/dir/out.txt");
  run = runMiner(0, 1, 2, 2, result, counts);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(maskCpuTimes(run.out),
            "maxSize = 2\nrealK = 2\n\nheaderTableSize=2\nnumLarge[0]=2\nstartHeader=1\n"
            "Can't open data file, no/such/dir/out.txt.\n");
  // A failed run releases its working state too.
  EXPECT_TRUE(support1.empty());
  EXPECT_EQ(root, nullptr);

  writeConfig(2, 2, 2, 100);
  run = runMiner(0, 2, 2, 2, result, counts);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 1: ends early.\n");
}

// A sound bucket run starts from the thresholds of the one before it: after a bucket whose
// itemsets have high supports, a bucket of low ones must still list what a first run lists.
TEST_F(RunTest, ABucketRunAfterADenserOneListsWhatAFirstRunLists) {
  const testing::Transactions dense(40, {0, 1, 2, 3});
  const testing::Transactions sparse = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 2}, {1, 3}, {0, 1, 2}};
  testing::Transactions both = dense;
  both.insert(both.end(), sparse.begin(), sparse.end());
  writeData(both);
  writeConfig(3, 3, 4, 1000);
  auto bucket = [&](int first, int count) {
    std::vector<int> counts;
    FlatResults flat;
    auto run = testing::runCaptured([&] {
      processZEPOLists("configSample.txt", first, count, 3, 3, counts, flat, RunKind::kBucket);
      return 0;
    });
    EXPECT_EQ(run.status, 0) << run.out;
    const SizeResults records = sizeResultsOf(flat);
    std::string text;
    for (int s = 0; s < 3; ++s) {
      text += describe(records[s], counts[s]) + " floor " + std::to_string(flat.floors[s]) + "|";
    }
    return text;
  };
  const std::string first = bucket(40, 7);
  EXPECT_EQ(first, "0:4 1:4 2:4 floor 3|0,1:2 0,2:2 1,2:2 floor 1|0,1,2:1 floor 0|");
  bucket(0, 40);
  EXPECT_EQ(lastBucketThresholds[1], 40);  // the guess the next run starts from, less one
  EXPECT_EQ(bucket(40, 7), first);
}

TEST_F(RunTest, TwoRunsGiveTheSameResultAndLinesAndReleaseEverything) {
  writeData({{0, 1, 2}, {1, 2, 3}, {0, 2}, {2, 3, 1}, {0, 1, 2, 3}, {3}, {1, 0}});
  writeConfig(2, 3, 4, 100);
  std::string firstResult;
  std::string firstLines;
  for (int i = 0; i < 100; ++i) {
    SizeResults result;
    std::vector<int> counts;
    auto run = runMiner(0, 7, 2, 3, result, counts);
    ASSERT_EQ(run.status, 0) << run.out;
    std::string text;
    for (int s = 0; s < 3; ++s) text += describe(result[s], counts[s]) + "|";
    if (i == 0) {
      firstResult = text;
      firstLines = maskCpuTimes(run.out);
    }
    EXPECT_EQ(text, firstResult);
    EXPECT_EQ(maskCpuTimes(run.out), firstLines);
    EXPECT_EQ(round, i + 1);
    EXPECT_TRUE(support1.empty() && largeItem1.empty() && limit.empty() && numLarge.empty());
    EXPECT_TRUE(largeItemset.empty() && thresholdK.empty() && arrThresholdK.empty());
    EXPECT_EQ(headerTableLink.size(), 0);
    EXPECT_EQ(root, nullptr);
  }
  // Items 1 and 2 (support 5) rank before 0 and 3 (support 4); the pairs tied at 3 all come with
  // the N-th, and the triples are {1, 2, 3} (3) and {0, 1, 2} (2).
  EXPECT_EQ(firstResult, "1:5 2:5|1,2:4 0,1:3 0,2:3 1,3:3 2,3:3|1,2,3:3 0,1,2:2|");
}

TEST_F(RunTest, LongTransactionsNeedNoDeepStack) {
  constexpr int kItems = 100000;
  std::vector<int> all(kItems);
  for (int i = 0; i < kItems; ++i) all[i] = i;
  std::vector<int> half(all.begin(), all.begin() + kItems / 2);
  half.push_back(kItems - 1);
  writeData({all, half, all});
  writeConfig(3, 1, kItems, 100);
  SizeResults result;
  std::vector<int> counts;
  testing::GuardedRun run;
  testing::runOnSmallStack(512 * 1024, [&] { run = runMiner(0, 3, 3, 1, result, counts); });
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(counts[0], kItems / 2 + 1);  // the items in all three transactions
}

TEST_F(RunTest, ManyItemsTheTreeStillSeesEveryTransaction) {
  // With this many items the first pass keeps each transaction by copying it.
  constexpr int kItems = 70000;
  writeData({{5, kItems - 1}, {kItems - 1, 5}, {5, 7}, {7}, {kItems - 1, 6, 5}});
  writeConfig(2, 2, kItems, 100);
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 5, 2, 2, result, counts);
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_GE(counts[1], 1);
  std::vector<int> pair = result[1][0].items;
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(pair, (std::vector<int>{5, kItems - 1}));
  EXPECT_EQ(result[1][0].support, 3);
}

// White-box: one size's list given directly, then cut into the result.
class ResultTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    outFile = "out.txt";
    realK = 3;
    thresholdK.assign(4, 1);
    limit.assign(4, 100);
    numLarge.assign(3, 0);
    largeItemset.assign(3, LargeList{});
    support1 = {9, 7, 7, 7, 3, 0};
    largeItem1 = {5, 3, 1, 0, 4, 2};
  }
  void list(int s, const std::vector<int>& supports) {
    std::vector<int> items(s);
    for (std::size_t e = 0; e < supports.size(); ++e) {
      for (int i = 0; i < s; ++i) items[i] = static_cast<int>(10 * e) + i;
      addToLargeList(items.data(), supports[e], s - 1);
    }
  }
  std::vector<int> counts(int n, int numSize = 3) {
    N = n;
    std::vector<int> sizeCount;
    result_ = returnZEPOResult(n, numSize, sizeCount);
    return sizeCount;
  }
  SizeResults result_;
};

TEST_F(ResultTest, ASizeIsCutAfterTheNthEntryAndItsTies) {
  list(2, {9, 7, 7, 7, 5});
  numLarge[0] = 1;
  for (auto [n, records] : {std::pair{3, 4}, {5, 5}, {6, 5}, {1, 1}, {2, 4}}) {
    EXPECT_EQ(counts(n)[1], records) << "N " << n;
  }
  counts(3);
  // Sound results: equal supports go by their items.
  EXPECT_EQ(describe(result_[1], 4), "0,1:9 10,11:7 20,21:7 30,31:7");
  // As first described: the later of equal supports first.
  legacy = true;
  counts(3);
  EXPECT_EQ(describe(result_[1], 4), "0,1:9 30,31:7 20,21:7 10,11:7");
}

// A stream's runs take the lists' items instead of copying them, and read them through the list
// order: the records must be the copy's, cut and tie order included.
TEST_F(ResultTest, TakenListsGiveTheRecordsOfCopiedOnes) {
  legacy = true;  // the miner's own order, where the taken lists are read through their order
  numLarge[0] = 1;
  list(2, {9, 7, 0, 7, 7, 5, 1});
  list(3, {4, 6, 4, 0, 6});
  std::vector<int> copiedCounts;
  N = 3;
  const SizeResults copied = returnZEPOResult(N, 3, copiedCounts);
  std::vector<int> takenCounts;
  FlatResults taken;
  takeZEPOLists(3, takenCounts, taken);
  EXPECT_EQ(takenCounts, copiedCounts);
  const SizeResults records = sizeResultsOf(taken);
  ASSERT_EQ(records.size(), copied.size());
  for (std::size_t s = 0; s < copied.size(); ++s) {
    EXPECT_EQ(describe(records[s], copiedCounts[s]), describe(copied[s], copiedCounts[s]))
        << "size " << s + 1;
  }
  EXPECT_EQ(describe(records[1], 4), "0,1:9 40,41:7 30,31:7 10,11:7");
}

TEST_F(ResultTest, SizeOneTakesTheCandidatesWithSupport) {
  numLarge[0] = 4;  // N 2 and the two items tied with the second
  EXPECT_EQ(counts(2)[0], 4);
  EXPECT_EQ(describe(result_[0], 4), "5:9 0:7 1:7 3:7");  // equal supports by item
  numLarge[0] = 6;  // every item tied at support 0 as well: no record for them
  EXPECT_EQ(counts(5)[0], 5);
  legacy = true;  // rank order
  numLarge[0] = 4;
  counts(2);
  EXPECT_EQ(describe(result_[0], 4), "5:9 3:7 1:7 0:7");
}

TEST_F(ResultTest, AnEmptySizeTwoListEndsTheResultOnlyAsFirstDescribed) {
  numLarge[0] = 1;
  list(3, {4, 4});
  EXPECT_EQ(counts(2), (std::vector<int>{1, 0, 2}));
  legacy = true;
  EXPECT_EQ(counts(2), (std::vector<int>{1, 0, 0}));
  list(2, {6});
  EXPECT_EQ(counts(2), (std::vector<int>{1, 1, 2}));
}

TEST_F(ResultTest, SizesBeyondTheCallersArraysAreNotReturned) {
  numLarge[0] = 1;
  list(2, {6});
  list(3, {4});
  EXPECT_EQ(counts(2, 2), (std::vector<int>{1, 1}));
  EXPECT_EQ(result_.size(), 2u);
  EXPECT_TRUE(counts(2, 0).empty());
}

// A run keeps the first two lines it checked at its start: a miner run that reads other values
// there ends the run; rewriting the same values, or changing what follows line 2, does not.
struct ChangeCase {
  const char* name;
  const char* config;  // written after the run's start; the start read kStartConfig
  bool changed;
};

const char kStartConfig[] = "2 3 0.01 4 100 0.5\ndata.txt tree.txt out.txt\n1 5 0\n0.5\n";

// A run's start: the data and kStartConfig written, the configuration checked by varnel_input.
void startRun() {
  writeFile("data.txt", testing::transactionsText({{0, 1}, {0, 1, 2}, {1, 2}, {0}, {1}}));
  writeFile("configSample.txt", kStartConfig);
  ASSERT_EQ(runCaptured([] {
              varnel_input("configSample.txt");
              return 0;
            }).status,
            0);
}

class ConfigChangeTest : public testing::MinerTest,
                         public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ConfigChangeTest, AMinerRunReadingOtherValuesEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(startRun());
  writeFile("configSample.txt", GetParam().config);
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 5, 2, 3, result, counts);
  if (GetParam().changed) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "configSample.txt changed during the run\n");
  } else {
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1}));
  }
  resetRunParameters();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ConfigChangeTest,
    ::testing::Values(
        ChangeCase{"SameValuesWrittenAgain", kStartConfig, false},
        ChangeCase{"SameValuesOtherSpacing", "2 3 0.010 4 100 0.50 data.txt tree.txt out.txt",
                   false},
        ChangeCase{"LaterLinesChanged", "2 3 0.01 4 100 0.5\ndata.txt tree.txt out.txt\n9 9 9\n",
                   false},
        ChangeCase{"ExpectedKRaised", "2 5 0.01 4 100 0.5\ndata.txt tree.txt out.txt\n", true},
        ChangeCase{"NumItemNegative", "2 3 0.01 -1 100 0.5\ndata.txt tree.txt out.txt\n", true},
        ChangeCase{"NChanged", "3 3 0.01 4 100 0.5\ndata.txt tree.txt out.txt\n", true},
        ChangeCase{"NumTransChanged", "2 3 0.01 4 99 0.5\ndata.txt tree.txt out.txt\n", true},
        ChangeCase{"UnusedFieldChanged", "2 3 0.02 4 100 0.5\ndata.txt tree.txt out.txt\n", true},
        ChangeCase{"DataFileRenamed", "2 3 0.01 4 100 0.5\nother.txt tree.txt out.txt\n", true},
        ChangeCase{"OutputFileRenamed", "2 3 0.01 4 100 0.5\ndata.txt tree.txt x.txt\n", true},
        ChangeCase{"FileEmptied", "", true}),
    [](const ::testing::TestParamInfo<ChangeCase>& paramInfo) { return paramInfo.param.name; });

// The whole-run fuzz harness edits the configuration through beforeConfigRead: the call must come
// before the read, with the file's path, so that the read sees the edit.
class ConfigSeamTest : public testing::MinerTest {};

std::string seamPath;

TEST_F(ConfigSeamTest, AnEditBeforeTheReadIsWhatTheReadSees) {
  ASSERT_NO_FATAL_FAILURE(startRun());
  beforeConfigRead = [](const std::string& path) {
    seamPath = path;
    std::ofstream(path) << "2 5 0.01 4 100 0.5\ndata.txt tree.txt out.txt\n";
  };
  SizeResults result;
  std::vector<int> counts;
  auto run = runMiner(0, 5, 2, 3, result, counts);
  beforeConfigRead = nullptr;
  EXPECT_EQ(seamPath, "configSample.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "configSample.txt changed during the run\n");
  resetRunParameters();
}

}  // namespace
}  // namespace varnel
