// Every tool's file rules, run as the tools: no output is an input or a file that is not a
// regular file, inputs are read under the program's rules, input quoted in a message stays short,
// standard output is checked. Each case checks, after the run, that the files it made are still
// there with the same bytes.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  std::function<void()> after =
      nullptr;  // the case's own files checked after the run, may be empty
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

// The names of the tools' temporary files in the working directory (".NAME.XXXXXX").
std::vector<std::string> temporaries() {
  std::vector<std::string> names;
  if (DIR* d = opendir(".")) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.') names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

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
      // The configuration's directory is checked before anything is converted.
      {"ConvertedConfigInAMissingDirectory",
       VARNEL_CONVERT_EXE,
       "in.dat new.txt --config nowhere/c.txt --map m.txt",
       {},
       "Can't create output file, nowhere/c.txt.\n"},
      {"ConvertedConfigIsAFifo", VARNEL_CONVERT_EXE,
       "in.dat new.txt --config pipe --force --bucket-size 1", [] { fifo("pipe"); },
       "Can't write pipe: it is not a regular file.\n"},
      {"MadeConfigIsAFifo", VARNEL_CONFIG_EXE, "make data.txt -o pipe --force --bucket-size 1",
       [] { fifo("pipe"); }, "Can't write pipe: it is not a regular file.\n"},
      {"GeneratedFileIsAFifo", VARNEL_GENERATE_EXE, "--transactions 5 pipe", [] { fifo("pipe"); },
       "Can't write pipe: it is not a regular file.\n"},

      {"TrackTableIsAFifo", VARNEL_TRACK_EXE, ".", [] { fifo("track.tsv"); },
       "Can't write ./track.tsv: it is not a regular file.\n"},

      // A tool's two tables that are one file: one would be lost.
      {"TrackTablesAreOneFile", VARNEL_TRACK_EXE, ".",
       [] {
         writeFile("track_answers.tsv", "earlier answers\n");
         link("track_answers.tsv", "track.tsv");
       },
       "Can't write ./track_answers.tsv (the answers table): it is ./track.tsv (the track "
       "table).\n",
       [] { EXPECT_EQ(readFile("track_answers.tsv"), "earlier answers\n"); }},
      {"TrackTablesAreOneNewFile", VARNEL_TRACK_EXE, ".",
       [] { link("track_answers.tsv", "track.tsv"); },
       "Can't write ./track_answers.tsv (the answers table): it is ./track.tsv (the track "
       "table).\n",
       [] { EXPECT_FALSE(fileExists("track_answers.tsv")); }},
      {"EvaluatedTablesAreOneFile", VARNEL_EVALUATE_EXE, ".",
       [] {
         ASSERT_EQ(testing::runProgram(".").status, 0);
         writeFile("out.txt", "an earlier output\n");
         writeFile("accuracy.tsv", "earlier accuracy\n");
         hardLink("accuracy.tsv", "answer.tsv");
       },
       "Can't write ./accuracy.tsv (the accuracy table): it is ./answer.tsv (the answer "
       "table).\n",
       [] { EXPECT_EQ(readFile("answer.tsv"), "earlier accuracy\n"); }},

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
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  if (c.after) c.after();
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

// Every tool, and each command of varnel_config, answers --version on standard output, wherever
// it stands among the arguments.
TEST_F(ToolOutputTest, EveryToolAnswersItsVersion) {
  struct Asked {
    const char* exe;
    std::string name;
    std::string args;
  };
  const std::vector<Asked> runs = {
      {VARNEL_CONVERT_EXE, "varnel_convert", "in.dat out.txt --version"},
      {VARNEL_CONFIG_EXE, "varnel_config", "--version"},
      {VARNEL_CONFIG_EXE, "varnel_config", "check --version"},
      {VARNEL_CONFIG_EXE, "varnel_config", "make data.txt -o out.txt --version"},
      {VARNEL_EVALUATE_EXE, "varnel_evaluate", "--version"},
      {VARNEL_TRACK_EXE, "varnel_track", "run --version"},
      {VARNEL_TOPN_EXE, "varnel_topn", "data.txt --version"},
      {VARNEL_GENERATE_EXE, "varnel_generate", "--transactions 5 out.txt --version"},
  };
  for (const Asked& asked : runs) {
    auto run = testing::runProgram(".", {asked.exe, asked.args});
    EXPECT_EQ(run.status, 0) << asked.name << " " << asked.args;
    EXPECT_EQ(run.out, asked.name + " " + VARNEL_VERSION + "\n") << asked.args;
    EXPECT_EQ(run.err, "") << asked.args;
  }
  EXPECT_FALSE(fileExists("out.txt"));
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

// When the second of a tool's tables cannot be written (the file size limit here, a full disk
// elsewhere), neither replaces the earlier pair: a new track.tsv never stands beside an old
// track_answers.tsv.
TEST_F(ToolOutputTest, AFailedSecondTableKeepsTheEarlierPair) {
  writeFile("baskets.txt", readFile(VARNEL_EXAMPLES_DIR "/baskets.txt"));
  writeFile("configSample.txt", readFile(VARNEL_EXAMPLES_DIR "/configSample.txt"));
  const std::string track = std::string("'") + VARNEL_TRACK_EXE + "'";
  ASSERT_EQ(shell(track + " . 2>said.txt"), 0) << readFile("said.txt");
  const std::string rows = readFile("track.tsv");
  const std::string answers = readFile("track_answers.tsv");
  ASSERT_LT(rows.size(), answers.size());
  writeFile("track.tsv", "earlier rows\n");
  writeFile("track_answers.tsv", "earlier answers\n");
  // A limit between the two tables' sizes, in the shell's blocks of 512 bytes.
  const std::size_t blocks = (rows.size() + answers.size()) / 2 / 512;
  ASSERT_GT(blocks * 512, rows.size());
  ASSERT_LT(blocks * 512, answers.size());
  EXPECT_EQ(
      shell("trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " + track + " . 2>said.txt"),
      1);
  EXPECT_EQ(readFile("said.txt"), "Can't write output file, ./track_answers.tsv.\n");
  EXPECT_EQ(readFile("track.tsv"), "earlier rows\n");
  EXPECT_EQ(readFile("track_answers.tsv"), "earlier answers\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A tool ended by a signal while it writes takes its temporary file with it and still ends by
// that signal; the earlier file stays as it was.
TEST_F(ToolOutputTest, ASignalDuringAWriteLeavesNoTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    writeFile("out.txt", "an earlier output\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A shell may have left SIGINT ignored; the tool keeps what it is given.
      ::signal(signal, SIG_DFL);
      if (signal == SIGXFSZ) {
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
      }
      // About 2 s of work (0.1 s up to the size limit), the temporary file made first.
      execl(VARNEL_GENERATE_EXE, VARNEL_GENERATE_EXE, "--transactions",
            signal == SIGXFSZ ? "100000" : "2000000", "out.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (signal != SIGXFSZ) {
      for (int wait = 0; wait < 10000 && temporaries().empty(); ++wait) usleep(1000);
      ASSERT_EQ(temporaries().size(), 1u) << "the write has begun";
      kill(child, signal);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(temporaries(), std::vector<std::string>{}) << signal;
    EXPECT_EQ(readFile("out.txt"), "an earlier output\n") << signal;
  }
}

// A data file that changes during a run (rewritten in place, or a FIFO put in its place) ends
// varnel_track and the program with one line, neither hanging nor replacing the track's earlier
// tables. A run is under way once its first file appears: the track's temporaries, the
// program's debug.txt.
TEST_F(ToolOutputTest, ADataFileChangedDuringARunEndsItWithOneLine) {
  const auto rewrite = [] {
    const std::string text = readFile("d.txt");
    const int fd = open("d.txt", O_WRONLY);
    ASSERT_EQ(write(fd, text.data(), 64), 64);
    close(fd);
  };
  // The file set aside stays (a freed inode could come back as the next file made).
  const auto fifoInstead = [] {
    hardLink("d.txt", "aside.txt");
    fifo("pipe");
    ASSERT_EQ(rename("pipe", "d.txt"), 0);
  };
  struct Change {
    const char* name;
    const char* exe;  // with "." as its argument, or none for the program
    std::function<void()> make;
    std::string line;  // the last line the run prints
  };
  const std::vector<Change> changes = {
      {"TrackedDataRewrittenInPlace", VARNEL_TRACK_EXE, rewrite,
       "The data file ./d.txt changed during the track; track.tsv and track_answers.tsv are "
       "left as they were.\n"},
      {"TrackedDataReplacedByAFifo", VARNEL_TRACK_EXE, fifoInstead,
       "Can't open data file, ./d.txt: is not a regular file.\n"},
      {"RunDataReplacedByAFifo", VARNEL_EXE, fifoInstead,
       "Can't open data file, d.txt: is not a regular file.\n"},
  };
  const std::string generate = std::string("'") + VARNEL_GENERATE_EXE + "'";
  const std::string config = std::string("'") + VARNEL_CONFIG_EXE + "'";
  ASSERT_EQ(shell(generate + " --transactions 20000 --items 200 d.txt >/dev/null && " + config +
                  " make d.txt --bucket-size 200 >/dev/null"),
            0);
  const std::string data = readFile("d.txt");
  for (const Change& change : changes) {
    const bool track = std::string(change.exe) == VARNEL_TRACK_EXE;
    for (const char* name : {"d.txt", "aside.txt", "debug.txt"}) unlink(name);
    writeFile("d.txt", data);
    writeFile("track.tsv", "earlier rows\n");
    writeFile("track_answers.tsv", "earlier answers\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int said = open("said.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(said, track ? STDERR_FILENO : STDOUT_FILENO);
      execl(change.exe, change.exe, track ? "." : nullptr, static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto begun = [&] { return track ? temporaries().size() == 2 : fileExists("debug.txt"); };
    for (int wait = 0; wait < 10000 && !begun(); ++wait) usleep(1000);
    ASSERT_TRUE(begun()) << change.name;
    change.make();
    int status = 0;
    for (int wait = 0; wait < 60000 && waitpid(child, &status, WNOHANG) == 0; ++wait) usleep(1000);
    if (kill(child, 0) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << change.name << ": the run hangs";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << change.name;
    const std::vector<std::string> said = testing::splitLines(readFile("said.txt"));
    ASSERT_FALSE(said.empty()) << change.name;
    EXPECT_EQ(said.back() + "\n", change.line) << change.name;
    if (track) {
      EXPECT_EQ(said.size(), 1u) << change.name;
    }
    EXPECT_EQ(readFile("track.tsv"), "earlier rows\n") << change.name;
    EXPECT_EQ(readFile("track_answers.tsv"), "earlier answers\n") << change.name;
    EXPECT_EQ(temporaries(), std::vector<std::string>{}) << change.name;
  }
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
