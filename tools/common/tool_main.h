// The guard around a tool's body: what the program's runGuarded is to the program, with every
// failure on standard error, where a tool keeps its diagnostics (standard output holds results).
#pragma once

#include <functional>

namespace varnel::tools {

// Runs body (after openStandardStreams) and returns its status; a Failure prints its line on
// standard error and returns its status, exhausted memory prints "out of memory" and returns 1,
// and any other exception prints "internal error: " and its message as one line and returns 1.
// Then flushes and closes standard output: when any write to it failed, says "Can't write
// standard output." on standard error and returns 1.
int runTool(const std::function<int()>& body);

}  // namespace varnel::tools
