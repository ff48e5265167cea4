/*
 * Gives each test a private working directory and lets it run code in-process or run built
 * programs as children, handing back what they printed. Output goes through scratch files rather
 * than pipes, so a program can write any amount before anyone reads it. In-process capture swaps
 * file descriptor 1 and must be undone before the next output meant for the console, while a child
 * has its descriptors swapped after the fork and leaves the test's own untouched.
 */
#include "test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "fptN20.h"
#include "peak_trace.h"
#include "scratch.h"
#include "trans.h"
#include "varnel.h"

namespace varnel::testing {

namespace {

// A fresh empty file under the scratch base (tools::scratchBase), named after prefix; its path.
std::string makeScratchFile(const char* prefix) {
  std::string templ = tools::scratchBase() + "/" + prefix + "-XXXXXX";
  const int fd = mkstemp(templ.data());
  // EXPECT rather than ASSERT, since an ASSERT macro returns without a value and so fits only void
  // functions.
  EXPECT_GE(fd, 0) << "cannot create " << templ;
  if (fd >= 0) ::close(fd);
  return templ;
}

}  // namespace

void TempDirTest::SetUp() {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  previous_ = buf;
  std::string templ = tools::scratchBase() + "/varnel-test-XXXXXX";
  ASSERT_NE(mkdtemp(templ.data()), nullptr) << templ;
  dir_ = templ;
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // Globals outlive a test within one process, so each test starts by clearing what the last one
  // left.
  resetRunParameters();
  resetStreamState();
  resetMinerState();
}

void TempDirTest::TearDown() {
  ASSERT_EQ(chdir(previous_.c_str()), 0);
  // A test may have taken permissions away from its files or directories; rm could not enter those
  // without the chmod.
  std::string cmd = "chmod -R u+rwx '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'";
  (void)std::system(cmd.c_str());
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  ASSERT_TRUE(out.good()) << path;
  out << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A final newline adds no empty last line: "a\n\nb\n" gives "a", "" and "b", and empty text gives
// no lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

CapturedStdout::CapturedStdout() {
  // Text still buffered from before the capture has to reach the old output, or it would land in
  // the file.
  std::fflush(stdout);
  path_ = makeScratchFile("varnel-stdout");
  const int fd = open(path_.c_str(), O_WRONLY | O_TRUNC);
  saved_ = dup(1);
  dup2(fd, 1);
  ::close(fd);
}

CapturedStdout::~CapturedStdout() {
  // Restores standard output when a test leaves early, without having called take().
  if (!taken_) take();
}

std::string CapturedStdout::take() {
  // Flushed while descriptor 1 still points at the file; after the dup2 the rest would go to the
  // console.
  std::fflush(stdout);
  dup2(saved_, 1);
  ::close(saved_);
  taken_ = true;
  std::string text = readFile(path_);
  std::remove(path_.c_str());
  return text;
}

GuardedRun runCaptured(const std::function<int()>& body) {
  CapturedStdout capture;
  GuardedRun run;
  run.status = runGuarded(body);
  run.out = capture.take();
  return run;
}

ProgramRun runProgram(const std::string& dir, const RunOptions& options) {
  ProgramRun run;
  const std::string outPath = makeScratchFile("varnel-run");
  const std::string errPath = makeScratchFile("varnel-run-err");
  const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
  const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
  const pid_t child = out < 0 || err < 0 ? -1 : fork();
  if (child == 0) {
    // The user is changed last, because dropping root first would take away the right to change
    // groups.
    if (options.asNobody &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      // _exit skips the exit handlers and buffered output the child inherited from the test
      // process.
      _exit(kCannotRun);
    }
    if (chdir(dir.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(kCannotRun);
    // Where tracing is not allowed the program runs untraced and its peak stays 0.
    if (options.measurePeak) traceThisChild();
    const char* exe = options.exe.c_str();
    if (options.args.empty()) {
      execl(exe, exe, static_cast<char*>(nullptr));
    } else {
      // The path travels as $0, so the shell never parses it, and a bare name such as cat is
      // looked up in PATH. For a simple command, exec makes the program take over the shell's
      // process, so the status waited for is its own.
      const std::string command = "exec \"$0\" " + options.args;
      execl("/bin/sh", "sh", "-c", command.c_str(), exe, static_cast<char*>(nullptr));
    }
    _exit(kCannotRun);
  }
  if (child > 0) {
    int raw = -1;
    if (options.measurePeak) {
      raw = waitTraced(child, run.peakMemoryKb);
    } else if (waitpid(child, &raw, 0) != child) {
      raw = -1;
    }
    // A program ended by a signal keeps the status -1.
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  }
  if (out >= 0) ::close(out);
  if (err >= 0) ::close(err);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

std::string maskCpuTimes(const std::string& text, bool timeColumn) {
  static const std::regex timeLine("(User|System) time : [-0-9.]+ seconds");
  std::string masked = std::regex_replace(text, timeLine, "$1 time : 0.000000 seconds");
  if (!timeColumn) return masked;
  // Turns "12\t0.53" into "12\t0.000000", keeping the first column for comparison.
  static const std::regex column("(-?[0-9]+)\t[-0-9.]+");
  std::string result;
  std::istringstream in(masked);
  std::string line;
  while (std::getline(in, line)) {
    result += std::regex_replace(line, column, "$1\t0.000000") + "\n";
  }
  return result;
}

void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // Passing body by address is sound because the join below outlasts the thread's use of it.
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string dataPath(const std::string& relative) {
  return std::string(VARNEL_TEST_DATA_DIR) + "/" + relative;
}

}  // namespace varnel::testing
