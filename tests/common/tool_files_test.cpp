// Every tool's file rules, run as the tools: no output is an input or a file that is not a
// regular file, inputs are read under the program's rules, input quoted in a message stays short,
// standard output is checked. Each case checks, after the run, that the files it made are still
// there with the same bytes.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace varnel {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::writeFile;

const char* const kData = "2 0 1\n1 1\n2 0 1\n1 0\n";
const char* const kBaskets = "5 7\n7\n5 7\n5\n";

struct ToolCase {
  const char* name;
  const char* exe;
  std::string args;               // quoted for the shell
  std::function<void()> prepare;  // extra set-up, may be empty
  std::string line;               // all of standard output
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

void fifo(const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }
void link(const char* target, const char* name) { ASSERT_EQ(::symlink(target, name), 0); }
void hardLink(const char* target, const char* name) { ASSERT_EQ(::link(target, name), 0); }

// The files every case starts with: a transaction file, a basket file, a configuration made of
// it and an earlier output.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"data.txt", kData},
    {"in.dat", kBaskets},
    {"configSample.txt", "2 2 0.01 2 4 0.5\ndata.txt tree.txt out.txt\n1 2 1\n0.5\n"},
    {"out.txt", "an earlier output\n"},
};

std::vector<ToolCase> toolCases() {
  const std::string longToken = "12" + std::string(100, 'x') + "\x01\x1b[2J";
  return {
      // Outputs that are inputs or each other, by identity and whatever --force says.
      {"ConfigIsTheInput",
       VARNEL_CONVERT_EXE,
       "in.dat new.txt --config in.dat --force",
       {},
       "Can't write in.dat (the configuration): it is in.dat (the input file).\n"},
      {"ConfigIsTheOutput",
       VARNEL_CONVERT_EXE,
       "in.dat out.txt --config ./out.txt",
       {},
       "Can't write ./out.txt (the configuration): it is out.txt (the output file).\n"},
      {"ConfigIsTheMap",
       VARNEL_CONVERT_EXE,
       "in.dat new.txt --map m.txt --config m.txt",
       {},
       "Can't write m.txt (the configuration): it is m.txt (the map file).\n"},
      {"ConfigIsALinkToTheInput", VARNEL_CONVERT_EXE, "in.dat new.txt --config alias --force",
       [] { link("in.dat", "alias"); },
       "Can't write alias (the configuration): it is in.dat (the input file).\n"},
      {"MadeConfigIsTheData",
       VARNEL_CONFIG_EXE,
       "make data.txt -o data.txt --force",
       {},
       "Can't write data.txt (the configuration): it is data.txt (the data file).\n"},
      {"MadeConfigIsAHardLinkToTheData", VARNEL_CONFIG_EXE, "make data.txt -o same.txt --force",
       [] { hardLink("data.txt", "same.txt"); },
       "Can't write same.txt (the configuration): it is data.txt (the data file).\n"},

      // Targets that exist and are no regular files.
      {"ConvertedOutputIsADirectory", VARNEL_CONVERT_EXE, "in.dat folder",
       [] { ASSERT_EQ(mkdir("folder", 0755), 0); },
       "Can't write folder: it is not a regular file.\n"},
      {"ConvertedConfigIsAFifo", VARNEL_CONVERT_EXE,
       "in.dat new.txt --config pipe --force --bucket-size 1", [] { fifo("pipe"); },
       "Can't write pipe: it is not a regular file.\n"},
      {"MadeConfigIsAFifo", VARNEL_CONFIG_EXE, "make data.txt -o pipe --force --bucket-size 1",
       [] { fifo("pipe"); }, "Can't write pipe: it is not a regular file.\n"},
      {"GeneratedFileIsAFifo", VARNEL_GENERATE_EXE, "--transactions 5 pipe", [] { fifo("pipe"); },
       "Can't write pipe: it is not a regular file.\n"},

      {"TrackTableIsAFifo", VARNEL_TRACK_EXE, ".", [] { fifo("track.tsv"); },
       "Can't write ./track.tsv: it is not a regular file.\n"},

      // Inputs read under the program's rules: no device, FIFO or directory is read.
      {"CheckedConfigIsADevice", VARNEL_CONFIG_EXE, "check zero", [] { link("/dev/zero", "zero"); },
       "Can't open config. file, zero: is not a regular file.\n"},
      {"CheckedConfigIsAFifo", VARNEL_CONFIG_EXE, "check pipe", [] { fifo("pipe"); },
       "Can't open config. file, pipe: is not a regular file.\n"},
      {"CheckedConfigIsADirectory", VARNEL_CONFIG_EXE, "check folder",
       [] { ASSERT_EQ(mkdir("folder", 0755), 0); },
       "Can't open config. file, folder: is a directory.\n"},
      {"CheckedConfigLargerThanOneMiB", VARNEL_CONFIG_EXE, "check big.txt",
       [] { writeFile("big.txt", std::string((1 << 20) + 1, ' ')); },
       "Can't open config. file, big.txt: is larger than 1 MiB.\n"},
      {"MadeFromAFifo", VARNEL_CONFIG_EXE, "make pipe -o new.txt", [] { fifo("pipe"); },
       "Can't open data file, pipe: is not a regular file.\n"},
      {"MadeFromADevice", VARNEL_CONFIG_EXE, "make zero -o new.txt",
       [] { link("/dev/zero", "zero"); }, "Can't open data file, zero: is not a regular file.\n"},
      // A FIFO or a device is mined from memory (varnel_topn's own tests); a directory is not.
      {"MinedFromADirectory", VARNEL_TOPN_EXE, "folder --format varnel",
       [] { ASSERT_EQ(mkdir("folder", 0755), 0); },
       "Can't open data file, folder: is a directory.\n"},
      {"MinedWithAFifoMap", VARNEL_TOPN_EXE, "data.txt --format varnel --map pipe",
       [] { fifo("pipe"); }, "Can't open map file, pipe: is not a regular file.\n"},

      // A bad token of megabytes ends with the program's own line, which does not quote it.
      {"MadeFromALongToken", VARNEL_CONFIG_EXE, "make long.txt -o new.txt",
       [=] { writeFile("long.txt", "1 " + longToken + "\n"); },
       "Invalid data file, long.txt, transaction 0: not a number.\n"},
      {"MinedFromALongToken", VARNEL_TOPN_EXE, "long.txt --format varnel",
       [=] { writeFile("long.txt", "1 0\n" + longToken + "\n"); },
       "Invalid data file, long.txt, transaction 1: not a number.\n"},
  };
}

class ToolFilesTest : public testing::TempDirTest,
                      public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolFilesTest, OneLineAndEveryFileKept) {
  const ToolCase& c = GetParam();
  for (const auto& [name, text] : kFiles) writeFile(name, text);
  if (c.prepare) c.prepare();
  auto run = testing::runProgram(".", {c.exe, c.args});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, c.line);
  for (const auto& [name, text] : kFiles) EXPECT_EQ(readFile(name), text) << name;
  EXPECT_FALSE(fileExists("new.txt"));
  EXPECT_FALSE(fileExists("m.txt"));
  struct stat info;
  EXPECT_TRUE(lstat("pipe", &info) != 0 || S_ISFIFO(info.st_mode));
  EXPECT_TRUE(lstat("folder", &info) != 0 || S_ISDIR(info.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolFilesTest, ::testing::ValuesIn(toolCases()),
                         [](const ::testing::TestParamInfo<ToolCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

class ToolOutputTest : public testing::TempDirTest {};

// A device node of the test's own making (a null device), never the machine's: a tool refuses
// to write it and it is still there afterwards.
TEST_F(ToolOutputTest, ADeviceTargetStays) {
  writeFile("data.txt", kData);
  writeFile("in.dat", kBaskets);
  if (mknod("device", S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no mknod here";
  const std::vector<std::pair<const char*, std::string>> runs = {
      {VARNEL_CONFIG_EXE, "make data.txt -o device --force --bucket-size 1"},
      {VARNEL_CONVERT_EXE, "in.dat device"},
      {VARNEL_CONVERT_EXE, "in.dat new.txt --map device"},
      {VARNEL_CONVERT_EXE, "in.dat new.txt --config device --force --bucket-size 1"},
      {VARNEL_GENERATE_EXE, "--transactions 5 device"},
  };
  for (const auto& [exe, args] : runs) {
    auto run = testing::runProgram(".", {exe, args});
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(run.err, "Can't write device: it is not a regular file.\n") << args;
    struct stat info;
    ASSERT_EQ(lstat("device", &info), 0) << args;
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << args;
    EXPECT_FALSE(fileExists("new.txt")) << args;
  }
}

// Runs a shell command in the working directory; returns its exit status.
int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A conversion whose write fails half way (the file size limit here, a full disk elsewhere)
// keeps the earlier output and its map whole and leaves no temporary file.
TEST_F(ToolOutputTest, AFailedWriteKeepsTheEarlierFiles) {
  std::string baskets;
  for (int t = 0; t < 2000; ++t) baskets += std::to_string(t) + " " + std::to_string(t + 1) + "\n";
  writeFile("in.dat", baskets);
  writeFile("out.txt", "an earlier output\n");
  writeFile("map.txt", "an earlier map\n");
  const std::string convert = std::string("'") + VARNEL_CONVERT_EXE + "'";
  EXPECT_EQ(
      shell("trap '' XFSZ; ulimit -f 8; " + convert + " in.dat out.txt --map map.txt 2>said.txt"),
      1);
  EXPECT_EQ(readFile("said.txt"), "Can't write output file, out.txt.\n");
  EXPECT_EQ(readFile("out.txt"), "an earlier output\n");
  EXPECT_EQ(readFile("map.txt"), "an earlier map\n");
  EXPECT_EQ(shell("ls -A | grep -c '^\\.'"), 1) << "no temporary file is left";
}

// Every tool flushes and closes standard output, and says so on standard error when it failed.
TEST_F(ToolOutputTest, AFullStandardOutputIsStatusOne) {
  if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  writeFile("data.txt", kData);
  writeFile("in.dat", kBaskets);
  writeFile("configSample.txt", "2 2 0.01 2 5 0.5\ndata.txt tree.txt out.txt\n1 2 1\n0.5\n");
  const std::vector<std::pair<const char*, std::string>> runs = {
      {VARNEL_TOPN_EXE, "data.txt --format varnel"},
      {VARNEL_CONVERT_EXE, "in.dat new.txt"},
      {VARNEL_CONFIG_EXE, "check"},
      {VARNEL_CONFIG_EXE, "--help"},
      {VARNEL_GENERATE_EXE, "--help"},
      {VARNEL_EVALUATE_EXE, "--help"},
      {VARNEL_TRACK_EXE, "--help"},
  };
  for (const auto& [exe, args] : runs) {
    EXPECT_EQ(shell(std::string("'") + exe + "' " + args + " >/dev/full 2>err.txt"), 1) << args;
    EXPECT_EQ(readFile("err.txt"), "Can't write standard output.\n") << args;
  }
}

}  // namespace
}  // namespace varnel
