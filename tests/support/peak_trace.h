// The peak memory of a child process, read as it exits by tracing it. The child's rusage would
// also count the resident set of the process that started it, which the child shares until it
// starts its program; the program's own peak (VmHWM) is read just before it exits.
#pragma once

#include <sys/types.h>

namespace varnel::testing {

// In the child, before it execs the program: asks to be traced. False where processes may not be
// traced (the program then runs untraced).
bool traceThisChild();

// In the parent: waits for the traced child to end, passing its signals on, and sets peakKb to
// the peak resident set in KB of the program the child last started, as it exits (left as it is
// when the child is not traced). Returns the child's wait status, or -1 when waiting failed.
int waitTraced(pid_t child, long& peakKb);

}  // namespace varnel::testing
