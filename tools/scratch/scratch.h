// What the tools need to run the exact miner beside a user's files without touching them: a
// scratch directory of their own, and standard output silenced while the miner prints.
#pragma once

#include <string>

#include "signal_cleanup.h"

namespace varnel::tools {

// Where scratch files and directories go: $TMPDIR, or /tmp when it is unset or empty. The miner
// reads the names of its configuration as white-space separated words, so a $TMPDIR with white
// space in it (or an overlong one) gives way to /tmp as well.
std::string scratchBase();

// A fresh directory under scratchBase(), removed with every file in it when the object goes, or
// when a signal ends the tool (signal_cleanup.h).
// Throws Failure with "Can't create a scratch directory in BASE." when it cannot be made.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The path of name inside the directory.
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  RemovedOnSignal registered_;
};

// Standard output goes to /dev/null while one lives: the miner prints its statistics there.
class QuietStdout {
 public:
  QuietStdout();
  ~QuietStdout();
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace varnel::tools
