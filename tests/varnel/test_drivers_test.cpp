// The two test drivers, run as the programs they are built into.
#include <string>

#include "test_support.h"

namespace varnel {
namespace {

using testing::maskCpuTimes;
using testing::runProgram;
using testing::writeFile;

class TestDriversTest : public testing::TempDirTest {};

TEST_F(TestDriversTest, Main2ReadsTheConfigurationAsTransactionsAndStopsCleanly) {
  // Without the configuration read, numItem is 0, so the first number (10) is a length out of
  // range.
  writeFile("configSample.txt", "10 3 0.01 20 600 0.5\ndata.txt tree.txt out.txt\n3 100 5\n0.5\n");
  // The program gets no argument, so the name configSample.txt in the message is its own.
  auto run = runProgram(dir(), {VARNEL_MAIN2_EXE});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Invalid data file, configSample.txt, transaction 0: length 10 is out of range.\n");
}

TEST_F(TestDriversTest, Main2WithoutAConfiguration) {
  auto run = runProgram(dir(), {VARNEL_MAIN2_EXE});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "File configSample.txt cannot be opened!\n");
}

TEST_F(TestDriversTest, Main5GivesAHundredIdenticalRuns) {
  writeFile("configSample.txt", "3 3 0.01 6 100 0.5\ndata.txt tree.txt out.txt\n3 100 5\n0.5\n");
  writeFile("data.txt",
            "3 0 1 2\n2 0 1\n3 1 2 3\n2 4 5\n4 0 1 2 3\n1 0\n3 0 2 5\n2 1 2\n3 3 4 5\n");
  // Old content lets the last check tell a file that was emptied from one that was never touched.
  writeFile("out.txt", "stale");
  auto run = runProgram(dir(), {VARNEL_MAIN5_EXE});
  ASSERT_EQ(run.status, 0) << run.out;
  // CPU times differ from run to run and would make equal blocks compare unequal.
  const std::string out = maskCpuTimes(run.out);
  const std::string first = " No. 0\n";
  const std::size_t second = out.find(" No. 1\n");
  ASSERT_NE(second, std::string::npos);
  // The block is what run 0 prints between its heading and that of run 1. Cutting at first.size()
  // presumes the output starts with the heading of run 0, which the comparison of the whole output
  // then confirms.
  const std::string block = out.substr(first.size(), second - first.size());
  // Without this, a hundred empty blocks would also count as identical.
  EXPECT_NE(block.find("maxSize = 4\n"), std::string::npos) << block;
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += " No. " + std::to_string(i) + "\n" + block;
  EXPECT_EQ(out, expected);
  EXPECT_EQ(testing::readFile("out.txt"), "");
}

}  // namespace
}  // namespace varnel
