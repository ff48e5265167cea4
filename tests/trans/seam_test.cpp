// The miner and the pipeline below the file interface: the same results as the program's runs
// through its configuration, no file written, nothing printed, and the run globals put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "trans.h"

namespace varnel::testing {
namespace {

const char kData[] =
    "3 0 1 2\n2 0 1\n3 1 2 3\n2 2 3\n4 0 1 2 3\n1 4\n3 0 2 4\n2 1 3\n"
    "3 0 1 4\n2 2 4\n3 1 2 4\n2 0 3\n";
// Three buckets of four, a window of two.
const char kConfig[] = "2 3 0.01 5 100 0.5\ndata.txt tree.txt out.txt\n2 4 2\n0.5\n";

class SeamTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    writeFile("data.txt", kData);
    writeFile("configSample.txt", kConfig);
  }
};

std::vector<std::vector<std::pair<std::vector<int>, int>>> listed(const SizeResults& result,
                                                                  const std::vector<int>& counts) {
  std::vector<std::vector<std::pair<std::vector<int>, int>>> out(counts.size());
  for (std::size_t s = 0; s < counts.size(); ++s) {
    for (int j = 0; j < counts[s]; ++j)
      out[s].emplace_back(result[s][j].items, result[s][j].support);
  }
  return out;
}

TEST_F(SeamTest, MineGivesTheProgramsRunWithoutFilesOrOutputAndPutsTheGlobalsBack) {
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    resetRunParameters();
    legacy = legacySetting;
    std::vector<int> viaFile;
    SizeResults fileResult;
    {
      CapturedStdout quiet;
      fileResult = processZEPO("configSample.txt", 2, 8, 3, 3, viaFile);
    }
    std::remove("out.txt");
    resetRunParameters();
    const int roundBefore = round;
    MinerParams params;
    params.config = readRunParams("configSample.txt").head;
    params.legacy = legacySetting;
    params.first = 2;
    params.count = 8;
    params.topN = 3;
    params.sizes = 3;
    std::vector<int> counts;
    CapturedStdout captured;
    const SizeResults result = mine(params, counts);
    EXPECT_EQ(captured.take(), "");
    EXPECT_EQ(listed(result, counts), listed(fileResult, viaFile));
    EXPECT_FALSE(fileExists("out.txt"));
    EXPECT_EQ(N, 0);
    EXPECT_EQ(dataFile, "");
    EXPECT_FALSE(legacy);
    EXPECT_EQ(round, roundBefore);
    EXPECT_EQ(givenConfig, nullptr);
    EXPECT_EQ(reportOut, stdout);
  }
}

TEST_F(SeamTest, MineThatFailsStillPutsTheGlobalsBack) {
  MinerParams params;
  params.config = readRunParams("configSample.txt").head;
  params.config.dataFile = "missing.txt";
  params.topN = 2;
  params.sizes = 3;
  params.count = 4;
  std::vector<int> counts;
  try {
    mine(params, counts);
    FAIL() << "a missing transaction file must fail";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.line(), "Can't open data file, missing.txt.\n");
  }
  EXPECT_EQ(dataFile, "");
  EXPECT_EQ(givenConfig, nullptr);
  EXPECT_EQ(reportOut, stdout);
}

TEST_F(SeamTest, StepsInAScopeGiveTheAnswerTheProgramPrintsAndTouchNoFile) {
  const RunParams params = readRunParams("configSample.txt");
  Answer stepped;
  std::vector<int> counts;
  int held = 0;
  {
    CapturedStdout captured;
    StreamScope scope(params, nullptr, nullptr);
    StreamSteps steps("", params.noOfBucket, params.bucketSize, params.curBucketNo, params.head.N,
                      params.head.expectedK, std::vector<double>(params.head.expectedK, 1.0));
    for (int q = 0; q <= params.curBucketNo; ++q) steps.addBucket(counts);
    stepped = steps.answer(counts);
    held = steps.recordsHeld();
    EXPECT_EQ(captured.take(), "");
  }
  for (const char* name : {"out.txt", "time.txt", "time2.txt", "debug.txt", "count.txt"}) {
    EXPECT_FALSE(fileExists(name)) << name;
  }
  EXPECT_TRUE(windowResults.empty());
  EXPECT_EQ(debugFilePtr, nullptr);

  const GuardedRun run = runCaptured(varnelMain);
  ASSERT_EQ(run.status, 0) << run.out;
  std::string answerText;
  for (int s = 0; s < params.head.expectedK; ++s) {
    answerText += "~~~ Size " + std::to_string(s) + " ~~~~\nThere are " +
                  std::to_string(counts[s]) + " outputs.\n";
    for (std::size_t i = 0; i < stepped[s].size(); ++i) {
      answerText += " *** Output " + std::to_string(i) + "\n  ";
      for (int item : stepped[s][i].items) answerText += std::to_string(item) + " ";
      answerText += "\tmax: " + std::to_string(stepped[s][i].max) +
                    " and min: " + std::to_string(stepped[s][i].min) + "\n";
    }
  }
  EXPECT_NE(run.out.find("Memory Usage : " + std::to_string(held) + "\n" + answerText),
            std::string::npos)
      << run.out;
}

TEST_F(SeamTest, AScopeThatFailsPutsTheGlobalsAndTheWindowBack) {
  RunParams params = readRunParams("configSample.txt");
  params.curBucketNo = 5;  // the file holds three buckets of four
  windowResults.assign(1, SizeResults(1));
  noOfEntry.assign(1, std::vector<int>(1, 7));
  FILE* const before = debugFilePtr;
  try {
    StreamScope scope(params, nullptr, nullptr);
    StreamSteps steps("", params.noOfBucket, params.bucketSize, params.curBucketNo, params.head.N,
                      params.head.expectedK, std::vector<double>(params.head.expectedK, 1.0));
    std::vector<int> counts;
    for (int q = 0; q <= params.curBucketNo; ++q) steps.addBucket(counts);
    FAIL() << "the file ends in bucket 3";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.line(), "Invalid data file, data.txt, transaction 12: ends early.\n");
  }
  EXPECT_EQ(noOfEntry, EntryCounts(1, std::vector<int>(1, 7)));
  EXPECT_EQ(windowResults.size(), 1u);
  EXPECT_EQ(debugFilePtr, before);
  EXPECT_EQ(reportOut, stdout);
  EXPECT_EQ(givenConfig, nullptr);
  EXPECT_EQ(dataFile, "");
  EXPECT_EQ(curBucketNo, kBuiltinCurBucketNo);
}

}  // namespace
}  // namespace varnel::testing
