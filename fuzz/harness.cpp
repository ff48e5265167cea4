#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace varnel::fuzz {

namespace {

std::string& sandboxPath() {
  static std::string path;
  return path;
}

// Removes the sandbox's files and empty directories (a harness may make one), and the directory.
void removeSandbox() {
  const std::string& path = sandboxPath();
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
        unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

const std::string& createSandbox() {
  std::string& path = sandboxPath();
  if (!path.empty()) return path;
  // A memory-backed directory keeps the many small file writes of every run cheap.
  std::string templ = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  templ += "/varnel-fuzz-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) std::abort();
  path = templ;
  std::atexit(removeSandbox);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return path;
}

// The engine never changes its working directory, so the one of the first input is the one to
// return to after every input: opened once, it saves an open and a close per input.
int previousDirectory() {
  static const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

Sandbox::Sandbox() : previous_(previousDirectory()) {
  if (chdir(createSandbox().c_str()) != 0) std::abort();
}

Sandbox::~Sandbox() {
  if (fchdir(previous_) != 0) std::abort();
}

void writeBytes(const char* path, const uint8_t* data, size_t size) {
  // Plain descriptor writes: a stdio stream would allocate and fill a buffer for every file.
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) std::abort();
}

void writeText(const char* path, const std::string& text) {
  writeBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace varnel::fuzz
