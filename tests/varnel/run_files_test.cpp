// The output file emptied by every miner run: looked at again each time, against the files the
// run kept at its start.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel {
namespace {

using testing::readFile;
using testing::writeFile;

class OutputFileTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    writeFile("configSample.txt", "1 1 0 2 9 0\ndata.txt tree.txt out.txt\n1 1 0\n0.5\n");
    writeFile("data.txt", "1 0\n1 1\n");
    writeFile("out.txt", "left by an earlier run\n");
    varnel_input("configSample.txt");
    checkRunFiles("configSample.txt");
  }
  // emptyOutputFile through runGuarded: the status and the line.
  testing::GuardedRun empty() {
    return testing::runCaptured([] {
      emptyOutputFile();
      return 0;
    });
  }
};

TEST_F(OutputFileTest, EmptiesTheOutputFile) {
  EXPECT_EQ(empty().status, 0);
  EXPECT_EQ(readFile("out.txt"), "");
}

// Replacing the output file with a link to an input while the run goes on must not empty the
// input at the next miner run.
TEST_F(OutputFileTest, ALinkPutInItsPlaceMidRunIsRefused) {
  struct Case {
    const char* name;
    bool hard;
    const char* target;
    const char* line;
  };
  const Case cases[] = {
      {"hard link to the data", true, "data.txt",
       "Can't open output file, out.txt: it is the transaction file.\n"},
      {"symbolic link to the data", false, "data.txt",
       "Can't open output file, out.txt: it is the transaction file.\n"},
      {"link to the configuration", false, "configSample.txt",
       "Can't open output file, out.txt: it is the configuration.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = readFile(c.target);
    ASSERT_EQ(unlink("out.txt"), 0);
    ASSERT_EQ(c.hard ? link(c.target, "out.txt") : symlink(c.target, "out.txt"), 0);
    auto run = empty();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(readFile(c.target), before);
  }
}

TEST_F(OutputFileTest, AReportPutInItsPlaceMidRunIsRefused) {
  FILE* debug = createOutputFile("debug.txt");
  std::fputs("the run so far\n", debug);
  std::fflush(debug);
  ASSERT_EQ(unlink("out.txt"), 0);
  ASSERT_EQ(symlink("debug.txt", "out.txt"), 0);
  auto run = empty();
  closeOutputFile(debug, "debug.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open output file, out.txt: it is the report debug.txt.\n");
  EXPECT_EQ(readFile("debug.txt"), "the run so far\n");
}

TEST_F(OutputFileTest, AFifoPutInItsPlaceMidRunIsRefusedWithoutWaiting) {
  ASSERT_EQ(unlink("out.txt"), 0);
  ASSERT_EQ(mkfifo("out.txt", 0644), 0);
  auto run = empty();
  EXPECT_EQ(run.status, 1);
  // Without a reader the FIFO cannot even be opened for writing without waiting.
  EXPECT_EQ(run.out, "Can't open data file, out.txt.\n");
}

}  // namespace
}  // namespace varnel
