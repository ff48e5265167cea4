// Every way a run can fail, run as the program: exactly one failure line, as the last thing on
// standard output, and a non-zero status.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fptN20.h"
#include "test_support.h"
#include "varnel.h"

namespace varnel {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::runProgram;
using testing::writeFile;

const char* const kConfig = "4 3 0.01 10 120 0.5\ndata.txt tree.txt out.txt\n2 10 2\n0.5\n";

// Thirty valid transactions over items 0 .. 9.
std::string validData() {
  std::string text;
  for (int t = 0; t < 30; ++t) {
    text += "3 " + std::to_string(t % 10) + " " + std::to_string((t + 3) % 10) + " " +
            std::to_string((t + 7) % 10) + "\n";
  }
  return text;
}

// The first n transactions of validData.
std::string firstTransactions(int n) {
  const std::string lines = validData();
  std::size_t end = 0;
  for (int t = 0; t < n; ++t) end = lines.find('\n', end) + 1;
  return lines.substr(0, end);
}

// validData with transaction index replaced by text.
std::string dataWith(int index, const std::string& text) {
  std::string data;
  const std::string lines = validData();
  std::size_t pos = 0;
  for (int t = 0; t < 30; ++t) {
    std::size_t end = lines.find('\n', pos);
    data += (t == index ? text : lines.substr(pos, end - pos)) + "\n";
    pos = end + 1;
  }
  return data;
}

struct ErrorCase {
  const char* name;
  std::string config;             // empty: no configSample.txt
  std::string data;               // empty: no data.txt
  std::function<void()> prepare;  // extra set-up in the run directory, may be empty
  std::string line;               // the failure line
  bool alone;                     // the line is all of standard output
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

std::string cfg(const std::string& line1, const std::string& line3 = "2 10 2",
                const std::string& eps = "0.5", const std::string& names = "data.txt t out.txt") {
  return line1 + "\n" + names + "\n" + line3 + "\n" + eps + "\n";
}

void makeDir(const char* name) { ASSERT_EQ(mkdir(name, 0755), 0); }
void makeFifo(const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }
void linkTo(const char* target, const char* name) { ASSERT_EQ(symlink(target, name), 0); }
void makeSocket(const char* name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

std::vector<ErrorCase> errorCases() {
  const std::string data = validData();
  return {
      {"MissingConfiguration", "", data, {}, "Can't open config. file, configSample.txt.\n", true},
      {"NAboveNumItem", cfg("11 3 0 10 120 0"), data, {}, "N > numItem\n", true},
      {"NBelowOne", cfg("0 3 0 10 120 0"), data, {}, "N must be at least 1\n", true},
      {"ExpectedKBelowOne",
       cfg("4 0 0 10 120 0"),
       data,
       {},
       "expectedK must be at least 1\n",
       true},
      {"NoOfBucketBelowOne",
       cfg("4 3 0 10 120 0", "0 10 2"),
       data,
       {},
       "noOfBucket must be at least 1\n",
       true},
      {"BucketSizeBelowOne",
       cfg("4 3 0 10 120 0", "2 0 2"),
       data,
       {},
       "bucketSize must be at least 1\n",
       true},
      {"CurBucketNoNegative",
       cfg("4 3 0 10 120 0", "2 10 -1"),
       data,
       {},
       "curBucketNo must be at least 0\n",
       true},
      {"EpsilonZero",
       cfg("4 3 0 10 120 0", "2 10 2", "0"),
       data,
       {},
       "epsilon must be positive\n",
       true},
      {"EpsilonMissing",
       cfg("4 3 0 10 120 0", "2 10 2", ""),
       data,
       {},
       "epsilon must be positive\n",
       true},
      {"TransactionNumbersOverflow",
       cfg("4 3 0 10 120 0", "2 1000000 2147"),
       data,
       {},
       "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n",
       true},
      {"WindowSizeOverflow",
       cfg("4 3 0 10 120 0", "3000 1000000 0"),
       data,
       {},
       "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n",
       true},
      {"MissingDataFile", kConfig, "", {}, "Can't open data file, data.txt.\n", false},
      {"DataEndsBetweenTransactions",
       kConfig,
       firstTransactions(25),
       {},
       "Invalid data file, data.txt, transaction 25: ends early.\n",
       false},
      {"DataEndsInsideATransaction",
       kConfig,
       dataWith(29, "3 1 2"),
       {},
       "Invalid data file, data.txt, transaction 29: ends early.\n",
       false},
      {"NotANumber",
       kConfig,
       dataWith(4, "3 1 x 2"),
       {},
       "Invalid data file, data.txt, transaction 4: not a number.\n",
       false},
      {"DigitsThenLetters",
       kConfig,
       dataWith(4, "3 1 12abc 2"),
       {},
       "Invalid data file, data.txt, transaction 4: not a number.\n",
       false},
      {"NumberBeyond32Bits",
       kConfig,
       dataWith(4, "3 1 4294967296 2"),
       {},
       "Invalid data file, data.txt, transaction 4: not a number.\n",
       false},
      {"NegativeLength",
       kConfig,
       dataWith(7, "-1 1 2"),
       {},
       "Invalid data file, data.txt, transaction 7: length -1 is out of range.\n",
       false},
      {"LengthAboveNumItem",
       kConfig,
       dataWith(7, "11 0 1 2 3 4 5 6 7 8 9 0"),
       {},
       "Invalid data file, data.txt, transaction 7: length 11 is out of range.\n",
       false},
      {"ItemAboveRange",
       kConfig,
       dataWith(8, "2 3 10"),
       {},
       "Invalid data file, data.txt, transaction 8: item 10 is out of range.\n",
       false},
      {"NegativeItem",
       kConfig,
       dataWith(8, "2 -1 3"),
       {},
       "Invalid data file, data.txt, transaction 8: item -1 is out of range.\n",
       false},
      {"BadTransactionInALaterBucket",
       kConfig,
       dataWith(15, "2 3 99"),
       {},
       "Invalid data file, data.txt, transaction 15: item 99 is out of range.\n",
       false},
      {"OutputFileInMissingDirectory",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t no/o.txt"),
       data,
       {},
       "Can't open data file, no/o.txt.\n",
       false},
      // An output that is no file is refused at the start, before anything is emptied: a FIFO
      // would hang the run.
      {"DebugFileIsADirectory", kConfig, data, [] { makeDir("debug.txt"); },
       "Can't open output file, debug.txt: is a directory.\n", true},
      {"CountFileIsADirectory", kConfig, data, [] { makeDir("count.txt"); },
       "Can't open output file, count.txt: is a directory.\n", true},
      {"Time2FileIsADirectory", kConfig, data, [] { makeDir("time2.txt"); },
       "Can't open output file, time2.txt: is a directory.\n", true},
      {"TimeFileIsADirectory", kConfig, data, [] { makeDir("time.txt"); },
       "Can't open output file, time.txt: is a directory.\n", true},
      {"DebugFileIsAFifo", kConfig, data, [] { makeFifo("debug.txt"); },
       "Can't open output file, debug.txt: is a FIFO.\n", true},
      {"CountFileIsAFifo", kConfig, data, [] { makeFifo("count.txt"); },
       "Can't open output file, count.txt: is a FIFO.\n", true},
      {"Time2FileIsAFifo", kConfig, data, [] { makeFifo("time2.txt"); },
       "Can't open output file, time2.txt: is a FIFO.\n", true},
      {"TimeFileIsAFifo", kConfig, data, [] { makeFifo("time.txt"); },
       "Can't open output file, time.txt: is a FIFO.\n", true},
      {"OutputFileIsAFifo", kConfig, data, [] { makeFifo("out.txt"); },
       "Can't open output file, out.txt: is a FIFO.\n", true},
      {"OutputFileIsADirectory", kConfig, data, [] { makeDir("out.txt"); },
       "Can't open output file, out.txt: is a directory.\n", true},
      {"OutputFileIsASocket", kConfig, data, [] { makeSocket("out.txt"); },
       "Can't open output file, out.txt: is a socket.\n", true},

      // Inputs that are not regular files are refused before anything opens them.
      {"ConfigurationIsADirectory", "", data, [] { makeDir("configSample.txt"); },
       "Can't open config. file, configSample.txt: is a directory.\n", true},
      {"ConfigurationIsAFifo", "", data, [] { makeFifo("configSample.txt"); },
       "Can't open config. file, configSample.txt: is not a regular file.\n", true},
      {"ConfigurationIsADevice", "", data, [] { linkTo("/dev/zero", "configSample.txt"); },
       "Can't open config. file, configSample.txt: is not a regular file.\n", true},
      {"ConfigurationLargerThanOneMiB",
       std::string(kConfig) + std::string(1 << 20, ' '),
       data,
       {},
       "Can't open config. file, configSample.txt: is larger than 1 MiB.\n",
       true},
      {"DataFileIsADirectory", kConfig, "", [] { makeDir("data.txt"); },
       "Can't open data file, data.txt: is a directory.\n", true},
      {"DataFileIsAFifo", kConfig, "", [] { makeFifo("data.txt"); },
       "Can't open data file, data.txt: is not a regular file.\n", true},

      // An output file that is an input or a report is refused before the first run empties it.
      {"OutputFileIsTheDataFile",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t ./data.txt"),
       data,
       {},
       "Can't open output file, ./data.txt: it is the transaction file.\n",
       true},
      {"OutputFileIsALinkToTheDataFile",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t other.txt"), data,
       [] { ASSERT_EQ(link("data.txt", "other.txt"), 0); },
       "Can't open output file, other.txt: it is the transaction file.\n", true},
      {"OutputFileIsTheConfiguration",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t configSample.txt"),
       data,
       {},
       "Can't open output file, configSample.txt: it is the configuration.\n",
       true},
      {"OutputFileIsDebugTxt",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t debug.txt"),
       data,
       {},
       "Can't open output file, debug.txt: it is the report debug.txt.\n",
       true},
      // A transaction file or a configuration that is one of the reports would be emptied by
      // the run: refused by identity before any report is opened.
      {"DataFileIsALinkToTime2Txt", kConfig, data,
       [] { ASSERT_EQ(link("data.txt", "time2.txt"), 0); },
       "Can't open data file, data.txt: it is the report time2.txt.\n", true},
      {"DataFileIsALinkToDebugTxt", kConfig, data,
       [] { ASSERT_EQ(link("data.txt", "debug.txt"), 0); },
       "Can't open data file, data.txt: it is the report debug.txt.\n", true},
      {"ConfigurationIsALinkToCountTxt", kConfig, data,
       [] { ASSERT_EQ(link("configSample.txt", "count.txt"), 0); },
       "Can't open config. file, configSample.txt: it is the report count.txt.\n", true},
      {"OutputFileIsTime2TxtNotYetWritten",
       cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t time2.txt"),
       data,
       {},
       "Can't open output file, time2.txt: it is the report time2.txt.\n",
       true},

      // A failed write of an output ends the run with its line, not with status 0.
      {"DebugFileOnAFullDisk", kConfig, data, [] { linkTo("/dev/full", "debug.txt"); },
       "Can't write output file, debug.txt.\n", false},
      {"CountFileOnAFullDisk", kConfig, data, [] { linkTo("/dev/full", "count.txt"); },
       "Can't write output file, count.txt.\n", false},
      {"Time2FileOnAFullDisk", kConfig, data, [] { linkTo("/dev/full", "time2.txt"); },
       "Can't write output file, time2.txt.\n", false},
      {"TimeFileOnAFullDisk", kConfig, data, [] { linkTo("/dev/full", "time.txt"); },
       "Can't write output file, time.txt.\n", false},
  };
}

class ErrorPathTest : public testing::TempDirTest,
                      public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorPathTest, OneLineAndStatusOne) {
  const ErrorCase& c = GetParam();
  if (!c.config.empty()) writeFile("configSample.txt", c.config);
  if (!c.data.empty()) writeFile("data.txt", c.data);
  if (c.prepare) c.prepare();

  auto run = runProgram(dir());

  EXPECT_EQ(run.status, 1);
  // Nothing the test wrote is lost.
  if (!c.config.empty()) {
    EXPECT_EQ(readFile("configSample.txt"), c.config);
  }
  if (!c.data.empty()) {
    EXPECT_EQ(readFile("data.txt"), c.data);
  }
  if (c.alone) {
    EXPECT_EQ(run.out, c.line);
    return;
  }
  ASSERT_GE(run.out.size(), c.line.size()) << run.out;
  const std::string before = run.out.substr(0, run.out.size() - c.line.size());
  EXPECT_EQ(run.out.substr(before.size()), c.line) << run.out;
  EXPECT_EQ(run.out.find(c.line), before.size()) << "printed twice";

  // Up to the failure the run prints exactly what a run of the same configuration on a good
  // file prints: the failure adds its line and nothing else.
  const std::string reference = dir() + "/reference";
  ASSERT_EQ(mkdir(reference.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((reference + "/no").c_str(), 0755), 0);
  writeFile("reference/configSample.txt", c.config);
  writeFile("reference/data.txt", validData());
  auto good = runProgram(reference);
  ASSERT_EQ(good.status, 0) << good.out;
  const std::string masked = testing::maskCpuTimes(before);
  EXPECT_EQ(testing::maskCpuTimes(good.out).substr(0, masked.size()), masked);
}

INSTANTIATE_TEST_SUITE_P(Errors, ErrorPathTest, ::testing::ValuesIn(errorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

class ReportFileTest : public testing::TempDirTest {};

TEST_F(ReportFileTest, ConfigurationFailureLeavesBothReportFilesEmpty) {
  writeFile("configSample.txt", cfg("11 3 0 10 120 0"));
  auto run = runProgram(dir());
  EXPECT_EQ(run.status, 1);
  ASSERT_TRUE(fileExists("debug.txt"));
  ASSERT_TRUE(fileExists("count.txt"));
  EXPECT_EQ(readFile("debug.txt"), "");
  EXPECT_EQ(readFile("count.txt"), "");
}

TEST_F(ReportFileTest, UnwritableDirectory) {
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  ASSERT_EQ(chmod(dir().c_str(), 0555), 0);
  // Root may write anywhere: it runs the program as nobody.
  testing::RunOptions options;
  options.asNobody = geteuid() == 0;
  auto run = runProgram(dir(), options);
  chmod(dir().c_str(), 0755);
  if (run.status == testing::kCannotRun) GTEST_SKIP() << "nobody cannot start the program here";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open output file, debug.txt.\n");
}

TEST_F(ReportFileTest, FullDiskAfterAFullBufferGivesANonZeroStatus) {
  // count.txt is buffered in blocks of 4096 bytes. When its last write is the one whose flush
  // fails, nothing is left for the close to flush, and the close alone reports success. Here
  // count.txt is 4097 bytes: "Top 1", the exact block "Size 0", "1", the answer block "Size 0",
  // "815" and 815 lines of one item each (811 items of three digits, four of two).
  struct stat info;
  if (stat("/dev/full", &info) != 0 || info.st_blksize != 4096) GTEST_SKIP() << "no /dev/full";
  std::string data;
  for (int item = 100; item <= 910; ++item) data += "1 " + std::to_string(item) + "\n";
  for (int item = 10; item <= 13; ++item) data += "1 " + std::to_string(item) + "\n";
  const std::string config = cfg("815 1 0 1000 100000 0", "2 815 0");
  writeFile("configSample.txt", config);
  writeFile("data.txt", data);
  auto written = runProgram(dir());
  ASSERT_EQ(written.status, 0) << written.out;
  ASSERT_EQ(readFile("count.txt").size(), 4097u);

  ASSERT_EQ(std::remove("count.txt"), 0);
  ASSERT_EQ(symlink("/dev/full", "count.txt"), 0);
  auto run = runProgram(dir());
  EXPECT_EQ(run.status, 1) << run.out;
  const std::string line = "Can't write output file, count.txt.\n";
  ASSERT_GE(run.out.size(), line.size());
  EXPECT_EQ(run.out.substr(run.out.size() - line.size()), line);
}

TEST_F(ReportFileTest, FullStandardOutputIsReportedOnStandardError) {
  if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  const std::string cmd = "cd '" + dir() + "' && '" + VARNEL_EXE + "' >/dev/full 2>err.txt";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(readFile("err.txt"), "Can't write standard output.\n");
}

// Runs the program in the test's directory through the shell with redirections (the part of a
// command line after the program's name); returns the exit status.
int runWith(const std::string& dir, const std::string& redirections) {
  const std::string cmd = "cd '" + dir + "' && '" + VARNEL_EXE + "' " + redirections;
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Standard output that is one of the run's files is refused at the start, on standard error,
// and the file keeps what it held (appended to, as >> does, nothing is lost).
TEST_F(ReportFileTest, StandardOutputOntoARunFileIsRefused) {
  struct Case {
    const char* file;
    const char* use;
  };
  const Case cases[] = {{"out.txt", "writes"},        {"debug.txt", "writes"},
                        {"count.txt", "writes"},      {"time.txt", "writes"},
                        {"time2.txt", "writes"},      {"data.txt", "reads"},
                        {"configSample.txt", "reads"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile("configSample.txt", kConfig);
    writeFile("data.txt", validData());
    if (!fileExists(c.file)) writeFile(c.file, "earlier\n");
    const std::string earlier = readFile(c.file);
    EXPECT_EQ(runWith(dir(), std::string(">>") + c.file + " 2>err.txt"), 1);
    EXPECT_EQ(readFile("err.txt"),
              "standard output is " + std::string(c.file) + ", a file the run " + c.use + "\n");
    EXPECT_EQ(readFile(c.file), earlier);
    if (fileExists("out.txt")) unlink("out.txt");
    unlink(c.file);
  }
}

// A pipe, /dev/null and an unrelated file are fine as standard output, and so is /dev/null as
// a report and as the output file: a character device is written, never refused.
TEST_F(ReportFileTest, StandardOutputAndOutputsThatAreNoRunFileAreFine) {
  writeFile("configSample.txt",
            cfg("4 3 0.01 10 120 0.5", "2 10 2", "0.5", "data.txt tree.txt /dev/null"));
  writeFile("data.txt", validData());
  linkTo("/dev/null", "debug.txt");
  EXPECT_EQ(runWith(dir(), ">elsewhere.txt"), 0);
  EXPECT_NE(readFile("elsewhere.txt").find("Memory Usage"), std::string::npos);
  EXPECT_EQ(runWith(dir(), ">/dev/null"), 0);
  EXPECT_EQ(runWith(dir(), "| cat >piped.txt"), 0);
  EXPECT_EQ(testing::maskCpuTimes(readFile("piped.txt")),
            testing::maskCpuTimes(readFile("elsewhere.txt")));
}

// With standard output closed, the first file the run opens would take descriptor 1 and receive
// standard output's text: the run puts /dev/null there first.
TEST_F(ReportFileTest, ClosedStandardStreamsTakeNoRunFile) {
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  ASSERT_EQ(runWith(dir(), ">/dev/null"), 0);
  const std::string debug = testing::maskCpuTimes(readFile("debug.txt"));
  const std::string count = readFile("count.txt");
  for (const char* closed : {">&-", ">&- 2>&- <&-", "<&-"}) {
    SCOPED_TRACE(closed);
    EXPECT_EQ(runWith(dir(), closed), 0);
    EXPECT_EQ(testing::maskCpuTimes(readFile("debug.txt")), debug);
    EXPECT_EQ(readFile("count.txt"), count);
    EXPECT_EQ(readFile("out.txt"), "");
  }
}

// A time.txt of an earlier run that cannot be removed would be read as this run's: the run is
// refused at its start. Root may remove anything: it runs the program as nobody.
TEST_F(ReportFileTest, ATimeTxtThatCannotBeRemovedEndsTheRun) {
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  for (const char* name : {"debug.txt", "count.txt", "time2.txt", "out.txt"}) {
    writeFile(name, "");
    ASSERT_EQ(chmod(name, 0666), 0);
  }
  writeFile("time.txt", "Data Stream\n");
  ASSERT_EQ(chmod(dir().c_str(), 0555), 0);
  testing::RunOptions options;
  options.asNobody = geteuid() == 0;
  auto run = runProgram(dir(), options);
  chmod(dir().c_str(), 0755);
  if (run.status == testing::kCannotRun) GTEST_SKIP() << "nobody cannot start the program here";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't remove time.txt, left by an earlier run.\n");
  EXPECT_EQ(readFile("time.txt"), "Data Stream\n");
  EXPECT_EQ(readFile("data.txt"), validData());
}

TEST_F(ReportFileTest, RefusedOutputFileLeavesTheDataWhole) {
  writeFile("configSample.txt", cfg("4 3 0 10 120 0", "2 10 2", "0.5", "data.txt t data.txt"));
  writeFile("data.txt", validData());
  auto run = runProgram(dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile("data.txt"), validData());
}

TEST_F(ReportFileTest, ARunThatFailsLeavesNoTimesOfAnEarlierRun) {
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  ASSERT_EQ(runProgram(dir()).status, 0);
  ASSERT_TRUE(fileExists("time.txt"));
  writeFile("data.txt", firstTransactions(25));  // the run now ends early, before its times
  auto run = runProgram(dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fileExists("time.txt"));
}

// A transaction file named like a report would be emptied by the run, which would then blame the
// data: it is refused at the start and stays as it was.
TEST_F(ReportFileTest, ADataFileNamedLikeAReportIsRefused) {
  for (const char* name : {"time.txt", "time2.txt", "debug.txt", "count.txt"}) {
    SCOPED_TRACE(name);
    const std::string names = std::string(name) + " t out.txt";
    writeFile("configSample.txt", cfg("4 3 0 10 120 0", "2 10 2", "0.5", names));
    writeFile(name, validData());
    auto run = runProgram(dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "Can't open data file, " + std::string(name) + ": it is the report " + name + ".\n");
    EXPECT_EQ(readFile(name), validData());
    unlink(name);
  }
}

// The time.txt a run finds at its start goes only when it is a leftover: not when it is the
// transaction file or the configuration under another name (a hard link), nor when it is a link.
// Each run ends early (its data ends at transaction 25), before it writes times of its own.
TEST_F(ReportFileTest, ATimeTxtThatIsAnInputOrALinkStays) {
  struct Case {
    const char* name;
    std::function<void()> makeTimes;
    bool stays;
  };
  const Case cases[] = {
      {"leftover", [] { writeFile("time.txt", "Data Stream\n"); }, false},
      {"hard link to the data file", [] { ASSERT_EQ(link("data.txt", "time.txt"), 0); }, true},
      {"hard link to the configuration", [] { ASSERT_EQ(link("configSample.txt", "time.txt"), 0); },
       true},
      {"link to a leftover",
       [] {
         writeFile("old.txt", "Data Stream\n");
         linkTo("old.txt", "time.txt");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("configSample.txt", kConfig);
    writeFile("data.txt", firstTransactions(25));
    c.makeTimes();
    const auto run = runProgram(dir());
    EXPECT_EQ(run.status, 1);
    struct stat info;
    EXPECT_EQ(lstat("time.txt", &info) == 0, c.stays);
    EXPECT_EQ(readFile("data.txt"), firstTransactions(25));
    EXPECT_EQ(readFile("configSample.txt"), kConfig);
    unlink("time.txt");
    unlink("old.txt");
  }
}

TEST_F(ReportFileTest, ASecondRunReplacesEveryFile) {
  writeFile("configSample.txt", kConfig);
  writeFile("data.txt", validData());
  auto first = runProgram(dir());
  ASSERT_EQ(first.status, 0) << first.out;
  std::vector<std::string> names = {"debug.txt", "count.txt", "time2.txt", "time.txt", "out.txt"};
  std::vector<std::string> before;
  for (const auto& n : names)
    before.push_back(testing::maskCpuTimes(readFile(n), n == "time2.txt"));
  auto second = runProgram(dir());
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(testing::maskCpuTimes(second.out), testing::maskCpuTimes(first.out));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(testing::maskCpuTimes(readFile(names[i]), names[i] == "time2.txt"), before[i])
        << names[i];
  }
}

// A bad transaction in the part of the file a miner run skips. In a whole run every skipped
// transaction was counted by an earlier bucket's run, which reports it first, so this shows at
// the level of the miner run: processZEPO(path, a, b, ...) skips the first a transactions.
class SkippedTransactionTest : public testing::TempDirTest {};

TEST_F(SkippedTransactionTest, EndsTheMinerRunWithItsLine) {
  struct Case {
    const char* transaction;  // replaces transaction 3 of 30
    const char* line;
  };
  const Case cases[] = {
      {"2 1 x", "Invalid data file, data.txt, transaction 3: not a number.\n"},
      {"-2 1 2", "Invalid data file, data.txt, transaction 3: length -2 is out of range.\n"},
      {"12 0 1 2 3 4 5 6 7 8 9 0 1",
       "Invalid data file, data.txt, transaction 3: length 12 is out "
       "of range.\n"},
      {"2 1 10", "Invalid data file, data.txt, transaction 3: item 10 is out of range.\n"},
  };
  writeFile("configSample.txt", kConfig);
  for (const Case& c : cases) {
    writeFile("data.txt", dataWith(3, c.transaction));
    std::vector<int> counts;
    auto run = testing::runCaptured([&] {
      processZEPO("configSample.txt", 10, 10, 4, 3, counts);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << c.transaction;
    EXPECT_EQ(run.out, c.line) << c.transaction;
    resetMinerState();
  }

  // A file that ends inside the skipped part.
  writeFile("data.txt", firstTransactions(5));
  std::vector<int> counts;
  auto run = testing::runCaptured([&] {
    processZEPO("configSample.txt", 10, 10, 4, 3, counts);
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 5: ends early.\n");
  resetMinerState();
}

}  // namespace
}  // namespace varnel
