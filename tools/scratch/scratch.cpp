/*
 * Gives the tools a private directory and a way to mute standard output, both undone by
 * destructors. The directory is registered for removal on a signal as soon as it exists, and
 * emptied before rmdir. Muting replaces the process's output descriptor, so it affects every
 * thread.
 */
#include "scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "varnel.h"

namespace varnel::tools {

std::string scratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0' && std::string(tmp).size() < 200 &&
      std::string(tmp).find_first_of(" \t\n\r\f\v") == std::string::npos) {
    return tmp;
  }
  return "/tmp";
}

ScratchDir::ScratchDir(const std::string& prefix) {
  const std::string base = scratchBase();
  const std::string pattern = base + "/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  bool made = false;
  {
    // Holding signals across both calls keeps one from landing after the directory exists but
    // before it is registered.
    const SignalsHeld held;
    made = mkdtemp(buffer.data()) != nullptr;
    if (made) registered_.remember(buffer.data(), RemovedOnSignal::Kind::kDirectory);
  }
  if (!made) throw Failure("Can't create a scratch directory in " + base + ".\n", 1);
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  // Only plain files (and the data file's link) are ever made here.
  if (DIR* dir = opendir(path_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
  }
  rmdir(path_.c_str());
}

QuietStdout::QuietStdout() {
  // Text printed earlier must reach the real output before the descriptor changes.
  std::fflush(stdout);
  saved_ = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved_ >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
  if (null >= 0) close(null);
}

QuietStdout::~QuietStdout() {
  // Sends the muted text to /dev/null; left in the buffer, it would appear after the restore.
  std::fflush(stdout);
  if (saved_ >= 0) {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
}

}  // namespace varnel::tools
