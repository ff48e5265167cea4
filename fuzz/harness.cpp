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

// Removes the sandbox's files (the program writes only plain files there) and the directory.
void removeSandbox() {
  const std::string& path = sandboxPath();
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlinkat(dirfd(dir), name.c_str(), 0);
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

}  // namespace

Sandbox::Sandbox() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0 || chdir(createSandbox().c_str()) != 0) std::abort();
}

Sandbox::~Sandbox() {
  if (fchdir(previous_) != 0) std::abort();
  close(previous_);
}

void writeBytes(const char* path, const uint8_t* data, size_t size) {
  FILE* fp = std::fopen(path, "wb");
  if (fp == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, fp) != size) std::abort();
  std::fclose(fp);
}

void writeText(const char* path, const std::string& text) {
  writeBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace varnel::fuzz
