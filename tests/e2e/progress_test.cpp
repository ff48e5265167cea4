// The progress line: on a terminal standard error one line rewritten in place, standard output
// as without it; nothing on a standard error that is no terminal.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::maskCpuTimes;
using testing::readFile;
using testing::writeFile;

// Runs the whole program on the golden/basic inputs, once under a pseudo-terminal and once with
// standard error sent to a file, and compares standard output with the recorded one both times.
// The wording of the line is then tested by calling BucketProgress directly with fixed figures, so
// those tests need no run and no clock.
class ProgressTest : public testing::TempDirTest {
 protected:
  // golden/basic: buckets 0 .. 5.
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* name : {"configSample.txt", "data.txt"}) {
      writeFile(name, readFile(dataPath(std::string("golden/basic/") + name)));
    }
  }
};

TEST_F(ProgressTest, OneLineOnATerminalAndStandardOutputUnchanged) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    // forkpty has put all three standard streams on the terminal; moving only standard output to a
    // file leaves the parent reading standard error alone.
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0) _exit(126);
    execl(VARNEL_EXE, VARNEL_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string terminal;
  char buffer[4096];
  // Drained before waitpid, since a child blocked on a full terminal buffer would never exit. Once
  // the child's side closes, read gives 0 or, on Linux, an error; either ends the loop.
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) terminal.append(buffer, got);
  close(master);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The last drawing of the line: back to its start, all six buckets, the rest cleared, the end.
  const std::string last = "\rbucket 6 of 6, ";
  const std::size_t at = terminal.rfind(last);
  ASSERT_NE(at, std::string::npos) << terminal;
  EXPECT_NE(terminal.find(" s a bucket, all in ", at), std::string::npos) << terminal;
  EXPECT_EQ(terminal.substr(terminal.size() - 5), "\x1b[K\r\n") << terminal;
  // The sole newline is the final character, so every earlier redraw stayed on the same line.
  EXPECT_EQ(terminal.find('\n'), terminal.size() - 1) << terminal;
  EXPECT_EQ(maskCpuTimes(readFile("stdout.txt")),
            maskCpuTimes(readFile(dataPath("golden/basic/expected/stdout.txt"))));
}

TEST_F(ProgressTest, NothingWhenStandardErrorIsNoTerminal) {
  const std::string cmd = std::string("'") + VARNEL_EXE + "' > stdout.txt 2> stderr.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(readFile("stderr.txt"), "");
  EXPECT_EQ(maskCpuTimes(readFile("stdout.txt")),
            maskCpuTimes(readFile(dataPath("golden/basic/expected/stdout.txt"))));
}

TEST(ProgressLineTest, SaysBucketsRateAndFinish) {
  // 45 s over 30 buckets is 1.5 s each; the 58 left take 87 s, or 1m27s.
  const std::string line = BucketProgress::describe(30, 88, 45, false);
  EXPECT_EQ(line.substr(0, line.find('(')),
            "bucket 30 of 88, 1.5 s a bucket, finish in about 1m27s ")
      << line;
  // 7384 s is 2h 3m 4s; the seconds are dropped once hours show.
  EXPECT_EQ(BucketProgress::describe(88, 88, 7384, true),
            "bucket 88 of 88, 83.9 s a bucket, all in 2h03m");
}

TEST(ProgressLineTest, SaysWhatIsStillMining) {
  // With no bucket done there is no rate to give, so only the mining part appears.
  EXPECT_EQ(BucketProgress::describeMining(0, 88, 0, 12), "mining bucket 1 of 88 for 12s");
  const std::string line = BucketProgress::describeMining(30, 88, 45, 75);
  EXPECT_EQ(line.substr(0, line.find('(')),
            "bucket 30 of 88, 1.5 s a bucket, finish in about 1m27s ")
      << line;
  EXPECT_EQ(line.substr(line.find(')')), "), mining bucket 31 of 88 for 1m15s") << line;
  // With all 88 done, no bucket 89 is named.
  EXPECT_EQ(BucketProgress::describeMining(88, 88, 7384, 3700),
            "exact run over the window, mining for 1h01m");
}

}  // namespace
}  // namespace varnel
