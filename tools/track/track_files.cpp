/*
 * Writes the new content under a hidden temporary name beside the target, and commit() renames it
 * over the target in one step.
 */
#include "track_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "varnel.h"

namespace varnel::track {

PendingFile::PendingFile(const std::string& path) : path_(path) {
  const std::size_t slash = path.rfind('/');
  // The slash stays in dir: "runs/a/track.tsv" gives the pattern "runs/a/.track.tsv.XXXXXX".
  // Sharing the directory lets rename() work, as it can't cross file systems.
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) failCantOpenOutputFile(path);
  temporary_ = buffer.data();
  // The file gets the mode a plain create would give it, not mkstemp's 0600.
  const mode_t mask = umask(0);
  // umask() can only be read by setting it, so the old mask goes straight back; 022 gives mode
  // 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  fp_ = fdopen(fd, "w");
  if (fp_ == nullptr) {
    close(fd);
    unlink(temporary_.c_str());
    failCantOpenOutputFile(path);
  }
}

PendingFile::~PendingFile() {
  if (fp_ != nullptr) std::fclose(fp_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void PendingFile::commit() {
  const bool written = std::ferror(fp_) == 0;
  const bool closed = std::fclose(fp_) == 0;
  fp_ = nullptr;
  if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    failCantWriteOutputFile(path_);
  }
  // An empty name tells the destructor there is nothing left to unlink.
  temporary_.clear();
}

}  // namespace varnel::track
