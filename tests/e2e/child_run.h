// Runs of the built program as a child process, with what runProgram cannot give: another user
// and the program's peak memory.
#pragma once

#include <string>

namespace varnel::testing {

struct ChildRun {
  int status = -1;        // exit status, -1 when the child did not exit normally
  std::string out;        // standard output
  long peakMemoryKb = 0;  // largest resident set of the program (with measurePeak)
};

// The status of a child that could not start the program (as nobody, a build directory under a
// private home directory is out of reach).
inline constexpr int kCannotRun = 126;

// Runs the built program with no arguments in dir; asNobody runs it as user and group 65534.
// measurePeak reads the program's own peak resident set (VmHWM) as it exits, by tracing it: the
// child's rusage would also count the resident set of this process, which the child shares
// until it starts the program. Not with the leak checker, which needs to trace the program itself.
// Where processes may not be traced, peakMemoryKb stays 0.
ChildRun runChild(const std::string& dir, bool asNobody = false, bool measurePeak = false);

}  // namespace varnel::testing
