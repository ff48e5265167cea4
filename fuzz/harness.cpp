#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace varnel::fuzz {

void enterSandbox() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  // A memory-backed directory keeps the many small file writes of every run cheap.
  char templ[] = "/dev/shm/varnel-fuzz-XXXXXX";
  if (mkdtemp(templ) == nullptr || chdir(templ) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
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
