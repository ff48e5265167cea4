// The tools' shared writer: a failed write leaves the target as it was and no temporary file,
// links stay links, files compare by identity, and quoted input stays short and printable.
#include "safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel::tools {
namespace {

using testing::readFile;
using testing::runCaptured;
using testing::writeFile;

std::set<std::string> filesHere() {
  std::set<std::string> names;
  if (DIR* d = opendir(".")) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
  }
  return names;
}

class SafeOutputTest : public testing::TempDirTest {};

TEST_F(SafeOutputTest, ReplacesTheTargetOnlyWhenCommitted) {
  writeFile("target.txt", "earlier\n");
  ASSERT_EQ(chmod("target.txt", 0640), 0);
  {
    SafeOutput out("target.txt");
    out.write("new text\n");
    EXPECT_EQ(readFile("target.txt"), "earlier\n") << "not before the commit";
  }
  EXPECT_EQ(readFile("target.txt"), "earlier\n") << "an output never committed leaves it alone";
  EXPECT_EQ(filesHere(), std::set<std::string>{"target.txt"}) << "and no temporary file";
  writeWholeFile("target.txt", "new text\n");
  EXPECT_EQ(readFile("target.txt"), "new text\n");
  struct stat info;
  ASSERT_EQ(stat("target.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
  EXPECT_EQ(filesHere(), std::set<std::string>{"target.txt"});
}

extern "C" void callersOwnHandler(int) {}

// The handlers that remove temporaries on a signal take over only signals at their default
// action: a handler the process had before (a fuzzing engine's SIGALRM timer, an interpreter's
// SIGINT) stays in place, or the tool would end its caller.
TEST_F(SafeOutputTest, ASignalTheCallerHandlesKeepsItsHandler) {
  struct sigaction own {};
  own.sa_handler = callersOwnHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction saved[2]{};
  const int signals[] = {SIGALRM, SIGINT};
  for (int k = 0; k < 2; ++k) ASSERT_EQ(sigaction(signals[k], &own, &saved[k]), 0);
  writeWholeFile("target.txt", "text\n");
  for (int k = 0; k < 2; ++k) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(signals[k], &saved[k], &now), 0);
    EXPECT_EQ(now.sa_handler, &callersOwnHandler) << signals[k];
  }
}

// A write ended where it could not remove its temporary file (SIGKILL, a crash) leaves it; the
// next write of the same target removes it unless a live write holds it locked. Other names,
// other targets' temporaries and a temporary in use stay.
TEST_F(SafeOutputTest, TemporariesLeftByAStoppedWriteGoAtTheNextOne) {
  const std::set<std::string> others = {".target.txt.in-use", ".target.txt.AbC12",
                                        ".target.txt.AbC1234", ".other.txt.AbC123",
                                        "target.txt.AbC123"};
  for (const std::string& name : others) writeFile(name, "not ours\n");
  writeFile(".target.txt.Stale1", "left by a stopped write\n");
  writeFile(".target.txt.Busy12", "being written\n");
  const int busy = open(".target.txt.Busy12", O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  writeWholeFile("target.txt", "new text\n");
  close(busy);
  std::set<std::string> expected = others;
  expected.insert({"target.txt", ".target.txt.Busy12"});
  EXPECT_EQ(filesHere(), expected);
  EXPECT_EQ(readFile("target.txt"), "new text\n");
}

TEST_F(SafeOutputTest, ANameOfTheLongestLengthIsWritten) {
  const std::string name(255, 'n');
  writeWholeFile(name, "text\n");
  EXPECT_EQ(readFile(name), "text\n");
  EXPECT_EQ(filesHere(), std::set<std::string>{name});
}

TEST_F(SafeOutputTest, ALinkStaysALinkToTheFileWritten) {
  writeFile("real.txt", "earlier\n");
  ASSERT_EQ(symlink("real.txt", "link.txt"), 0);
  ASSERT_EQ(symlink("missing.txt", "dangling.txt"), 0);
  writeWholeFile("link.txt", "through the link\n");
  writeWholeFile("dangling.txt", "made where it points\n");
  struct stat info;
  ASSERT_EQ(lstat("link.txt", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(readFile("real.txt"), "through the link\n");
  EXPECT_EQ(readFile("missing.txt"), "made where it points\n");
}

// A write that fails half way (the file size limit here, a full disk elsewhere) keeps the target
// whole and leaves no temporary file.
TEST_F(SafeOutputTest, AFailedWriteKeepsTheTarget) {
  writeFile("target.txt", "earlier\n");
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto run = runCaptured([] {
    SafeOutput out("target.txt");
    const std::string block(1 << 16, 'x');
    out.write(block);
    out.commit();
    return 0;
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't write output file, target.txt.\n");
  EXPECT_EQ(readFile("target.txt"), "earlier\n");
  EXPECT_EQ(filesHere(), std::set<std::string>{"target.txt"});
}

TEST_F(SafeOutputTest, TargetsThatAreNoFilesAreRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  for (const char* name : {"folder", "pipe"}) {
    auto run = runCaptured([&] {
      writeWholeFile(name, "text\n");
      return 0;
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Can't write " + std::string(name) + ": it is not a regular file.\n");
  }
  EXPECT_EQ(filesHere(), (std::set<std::string>{"folder", "pipe"}));
}

TEST_F(SafeOutputTest, FilesCompareByIdentity) {
  writeFile("a.txt", "a\n");
  ASSERT_EQ(link("a.txt", "hard.txt"), 0);
  ASSERT_EQ(symlink("a.txt", "soft.txt"), 0);
  ASSERT_EQ(mkdir("sub", 0755), 0);
  EXPECT_TRUE(sameFile("a.txt", "./a.txt"));
  EXPECT_TRUE(sameFile("a.txt", "hard.txt"));
  EXPECT_TRUE(sameFile("a.txt", "soft.txt"));
  EXPECT_TRUE(sameFile("sub/../a.txt", "a.txt"));
  EXPECT_TRUE(sameFile("new.txt", "./new.txt")) << "both to be created as one file";
  EXPECT_FALSE(sameFile("new.txt", "sub/new.txt"));
  EXPECT_FALSE(sameFile("a.txt", "new.txt"));
  auto run = runCaptured([] {
    refuseOverlap({{"the input file", "a.txt"}},
                  {{"the output file", "b.txt"}, {"the map file", ""}, {"the map", "soft.txt"}});
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't write soft.txt (the map): it is a.txt (the input file).\n");
}

TEST(ShownTest, CapsAndEscapes) {
  EXPECT_EQ(shown("plain 12"), "plain 12");
  EXPECT_EQ(shown(std::string("a\0b\x01\x7f\t\n\\", 8)), "a\\x00b\\x01\\x7f\\t\\n\\\\");
  EXPECT_EQ(shown("caf\xc3\xa9"), "caf\xc3\xa9") << "UTF-8 stays";
  EXPECT_EQ(shown("\xc3"), "\\xc3") << "a broken sequence does not";
  EXPECT_EQ(shown(std::string(kShownLength, 'x')), std::string(kShownLength, 'x'));
  EXPECT_EQ(shown(std::string(5000000, 'x')), std::string(kShownLength, 'x') + "\u2026");
}

}  // namespace
}  // namespace varnel::tools
