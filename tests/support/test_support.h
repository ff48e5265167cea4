// Test seams: the working directory (every file the program touches has a relative name),
// captured standard output, and runs of the built program.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Defined (as 1) in a build under AddressSanitizer, GCC's or clang's: such a build reserves
// terabytes of shadow memory, and its allocator holds released memory back.
#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace varnel::testing {

// A fresh temporary directory that becomes the working directory for the fixture's lifetime;
// the run parameters, the exact miner's and the stream miner's globals are reset on entry.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string previous_;
};

// Writes text to path (relative to the working directory).
void writeFile(const std::string& path, const std::string& text);
// Whole contents of path; fails the test when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> splitLines(const std::string& text);

// Captures everything written to standard output (the C streams and file descriptor 1) between
// construction and take().
class CapturedStdout {
 public:
  CapturedStdout();
  ~CapturedStdout();
  std::string take();

 private:
  int saved_ = -1;
  std::string path_;
  bool taken_ = false;
};

// Runs body through runGuarded with standard output captured; returns the status and the text.
struct GuardedRun {
  int status = 0;
  std::string out;
};
GuardedRun runCaptured(const std::function<int()>& body);

// How runProgram starts a program.
struct RunOptions {
  RunOptions() = default;
  RunOptions(std::string program, std::string arguments = "")
      : exe(std::move(program)), args(std::move(arguments)) {}

  std::string exe = VARNEL_EXE;  // the built program by default, or a tool
  std::string args;              // its arguments, quoted for the shell; none by default
  bool asNobody = false;         // as user and group 65534
  // Traces the program for its own peak resident set (peak_trace.h). Not with the leak checker,
  // which needs to trace the program itself.
  bool measurePeak = false;
};
struct ProgramRun {
  int status = -1;        // exit status, -1 when the program did not exit normally
  std::string out;        // everything it wrote to standard output
  std::string err;        // everything it wrote to standard error
  long peakMemoryKb = 0;  // with measurePeak, where processes may be traced; 0 otherwise
};
// The status of a run whose program could not be started (as nobody, a build directory under a
// private home directory is out of reach).
inline constexpr int kCannotRun = 126;
// Runs a program as a child process in dir (relative to the working directory, or absolute).
// With args the program is started by /bin/sh, which reads them.
ProgramRun runProgram(const std::string& dir, const RunOptions& options = {});

// Replaces the figure of every "User time : X seconds" and "System time : X seconds" line by
// 0.000000; with timeColumn, also the second column of every "q\tX" line (time2.txt).
std::string maskCpuTimes(const std::string& text, bool timeColumn = false);

// Runs body on a thread with a stack of stackBytes and waits for it: code whose recursion follows
// the input's length overflows such a stack where one frame per element is needed.
void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& body);

// Path of a file under tests/data.
std::string dataPath(const std::string& relative);

}  // namespace varnel::testing
