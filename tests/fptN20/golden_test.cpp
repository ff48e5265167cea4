// Replays every miner run of recorded whole-program runs: the statistics lines of each bucket's
// run and the exact comparison result over the window, item order and ties included.
#include <string>
#include <vector>

#include "fptN20.h"
#include "test_support.h"
#include "transaction_index.h"
#include "varnel.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::runCaptured;
using testing::splitLines;
using testing::writeFile;

// The miner's lines that follow each "~~~~~~~~~~~~optimal rank:%d" line of a recorded run: the
// statistics and timing block, or the failure line that ended the run.
struct RecordedRun {
  int rank = 0;
  std::string lines;
};

std::vector<RecordedRun> recordedRuns(const std::string& stdoutText) {
  const std::string marker = "~~~~~~~~~~~~optimal rank:";
  std::vector<RecordedRun> runs;
  const std::vector<std::string> lines = splitLines(stdoutText);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(marker, 0) != 0) continue;
    RecordedRun run;
    run.rank = std::stoi(lines[i].substr(marker.size()));
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      run.lines += lines[j] + "\n";
      if (lines[j].rfind("Invalid data file", 0) == 0) break;
      if (lines[j].rfind("System time", 0) == 0) {
        run.lines += "\n";
        break;
      }
    }
    runs.push_back(run);
  }
  return runs;
}

// The "~~~~ ZEPO Result ~~~~~~~" block of a recorded debug.txt, up to the false-positive block.
std::string recordedResult(const std::string& debugText) {
  const std::size_t begin = debugText.find("~~~~ ZEPO Result ~~~~~~~\n");
  const std::size_t end = debugText.find("============FALSE POSITIVE(BEGIN)");
  if (begin == std::string::npos || end == std::string::npos) return "";
  return debugText.substr(begin, end - begin);
}

// The result block as the pipeline writes it to debug.txt.
std::string formatResult(const SizeResults& result, const std::vector<int>& counts) {
  std::string text = "~~~~ ZEPO Result ~~~~~~~\n";
  char line[64];
  for (std::size_t s = 0; s < counts.size(); ++s) {
    std::snprintf(line, sizeof line, "   Size %zu: %d\n", s, counts[s]);
    text += line;
    for (int e = 0; e < counts[s]; ++e) {
      text += "      ";
      for (int item : result[s][e].items) text += std::to_string(item) + " ";
      text += "\t" + std::to_string(result[s][e].support) + "\n";
    }
  }
  return text;
}

class MinerGoldenTest : public testing::TempDirTest,
                        public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    resetMinerState();
    // Every run after the first reaches its range through the transaction file index.
    indexSettleNanoseconds = 0;
    const std::string dir = std::string(GetParam()) + "/";
    writeFile("configSample.txt", readFile(dataPath(dir + "configSample.txt")));
    writeFile("data.txt", readFile(dataPath(dir + "data.txt")));
    expectedStdout_ = readFile(dataPath(dir + "expected/stdout.txt"));
    expectedDebug_ = readFile(dataPath(dir + "expected/debug.txt"));
    ASSERT_EQ(runCaptured([] {
                varnel_input("configSample.txt");
                return 0;
              }).status,
              0);
  }
  void TearDown() override {
    resetMinerState();
    TempDirTest::TearDown();
  }

  std::string expectedStdout_;
  std::string expectedDebug_;
};

TEST_P(MinerGoldenTest, EveryBucketRunPrintsTheRecordedStatistics) {
  const std::vector<RecordedRun> runs = recordedRuns(expectedStdout_);
  ASSERT_FALSE(runs.empty());
  const int size = bucketSize;
  const int sizes = expectedK;
  for (std::size_t q = 0; q < runs.size(); ++q) {
    const int topN = q == 0 ? runs[q].rank : runs[q].rank * 100;
    auto run = runCaptured([&] {
      std::vector<int> counts;
      processZEPO("configSample.txt", static_cast<int>(q) * size, size, topN, sizes, counts);
      return 0;
    });
    EXPECT_EQ(testing::maskCpuTimes(run.out), runs[q].lines) << "bucket " << q;
    const bool failed = runs[q].lines.rfind("Invalid data file", 0) == 0;
    EXPECT_EQ(run.status, failed ? 1 : 0) << "bucket " << q;
  }
}

// The recorded runs that got as far as the comparison run over the window.
class MinerComparisonTest : public MinerGoldenTest {};

TEST_P(MinerComparisonTest, ComparisonRunGivesTheRecordedResult) {
  const std::string expected = recordedResult(expectedDebug_);
  ASSERT_FALSE(expected.empty());
  const int filled = curBucketNo + 1 < noOfBucket ? curBucketNo + 1 : noOfBucket;
  const int first = bucketSize * (curBucketNo + 1 - filled);
  const int count = filled * bucketSize;
  const int topN = topK;
  const int sizes = expectedK;
  // The first run reads the file from its start, the second seeks to the window.
  for (const char* pass : {"read", "indexed"}) {
    SizeResults result;
    std::vector<int> counts;
    auto run = runCaptured([&] {
      result = processZEPO("configSample.txt", first, count, topN, sizes, counts);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << pass << ": " << run.out;
    EXPECT_EQ(formatResult(result, counts), expected) << pass;
    // The same run's statistics, as recorded after "Finding ZEPO...".
    const std::size_t at = expectedStdout_.find("Finding ZEPO...\n");
    ASSERT_NE(at, std::string::npos);
    const std::string after = expectedStdout_.substr(at + 16);
    EXPECT_EQ(testing::maskCpuTimes(run.out), after.substr(0, run.out.size())) << pass;
  }
}

// Each case in both settings: sound results (golden) and the first-described rules
// (golden-legacy, whose configurations carry the word legacy).
#define VARNEL_BOTH_SETTINGS(name) "golden/" name, "golden-legacy/" name
const char* const kCompletedRuns[] = {VARNEL_BOTH_SETTINGS("basic"),
                                      VARNEL_BOTH_SETTINGS("config_joined_one_line"),
                                      VARNEL_BOTH_SETTINGS("empty_transactions"),
                                      VARNEL_BOTH_SETTINGS("evict_many"),
                                      VARNEL_BOTH_SETTINGS("k4_groups"),
                                      VARNEL_BOTH_SETTINGS("n4097_one_line"),
                                      VARNEL_BOTH_SETTINGS("n4097_stream"),
                                      VARNEL_BOTH_SETTINGS("n5_k5_ties"),
                                      VARNEL_BOTH_SETTINGS("only_bucket0"),
                                      VARNEL_BOTH_SETTINGS("subset_cap_mushroom_k4"),
                                      VARNEL_BOTH_SETTINGS("subset_cap_recursive"),
                                      VARNEL_BOTH_SETTINGS("subset_cap_retail_k50"),
                                      VARNEL_BOTH_SETTINGS("subset_cap_t10_b100"),
                                      VARNEL_BOTH_SETTINGS("window_of_one")};
const char* const kFailedRuns[] = {VARNEL_BOTH_SETTINGS("err_data_ends_early")};
#undef VARNEL_BOTH_SETTINGS

std::string caseName(const ::testing::TestParamInfo<const char*>& paramInfo) {
  std::string name = paramInfo.param;
  for (char& c : name) {
    if (c == '/' || c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Completed, MinerGoldenTest, ::testing::ValuesIn(kCompletedRuns), caseName);
INSTANTIATE_TEST_SUITE_P(Failed, MinerGoldenTest, ::testing::ValuesIn(kFailedRuns), caseName);
INSTANTIATE_TEST_SUITE_P(Completed, MinerComparisonTest, ::testing::ValuesIn(kCompletedRuns),
                         caseName);

}  // namespace
}  // namespace varnel
