#include "safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "varnel.h"

namespace varnel::tools {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// The file a write to path replaces: path itself, or what the chain of symbolic links at path
// ends in (which need not exist yet), so that the link stays a link.
std::string writeTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char text[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), text, sizeof text - 1);
    if (length < 0) return target;
    const std::string link(text, static_cast<std::size_t>(length));
    std::string dir, name;
    splitPath(target, dir, name);
    target = !link.empty() && link[0] == '/' ? link : dir + "/" + link;
  }
  return target;
}

constexpr std::size_t kLongestKeptName = 200;

mode_t creationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Whether entry is a temporary name of a write that starts its names with prefix: the prefix
// and mkstemp's six letters or digits.
bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
  constexpr std::size_t kLetters = 6;
  if (entry.size() != prefix.size() + kLetters || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (std::size_t k = prefix.size(); k < entry.size(); ++k) {
    if (std::isalnum(static_cast<unsigned char>(entry[k])) == 0) return false;
  }
  return true;
}

// Removes the temporaries in dir whose names start with prefix and that no writer holds locked:
// a live write holds its lock until its rename or its removal.
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  const int at = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!isTemporaryOf(entry->d_name, prefix)) continue;
    const int fd =
        openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    struct stat named;
    // Still the file that was locked: a writer may have renamed it meanwhile.
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(opened, named)) {
      unlinkat(at, entry->d_name, 0);
    }
    close(fd);
  }
  closedir(listing);
}

// Creates a temporary file from pattern (its name written back) and locks it; -1 when it cannot.
// A file another run's removeStaleTemporaries took between the two is let go and another made.
int createLockedTemporary(std::string& pattern) {
  const std::string original = pattern;
  for (int attempt = 0; attempt < 3; ++attempt) {
    pattern = original;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened;
    struct stat named;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
        stat(pattern.c_str(), &named) == 0 && sameInode(opened, named)) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  const bool hasA = stat(a.c_str(), &sa) == 0;
  const bool hasB = stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sameInode(sa, sb);
  if (hasA || hasB) return false;
  std::string dirA, nameA, dirB, nameB;
  splitPath(writeTarget(a), dirA, nameA);
  splitPath(writeTarget(b), dirB, nameB);
  return nameA == nameB && stat(dirA.c_str(), &sa) == 0 && stat(dirB.c_str(), &sb) == 0 &&
         sameInode(sa, sb);
}

void refuseOverlap(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const NamedFile& out = outputs[o];
    if (out.path.empty()) continue;
    auto refuse = [&](const NamedFile& other) {
      if (other.path.empty() || !sameFile(out.path, other.path)) return;
      fail("Can't write " + out.path + " (" + out.role + "): it is " + other.path + " (" +
           other.role + ").\n");
    };
    for (const NamedFile& in : inputs) refuse(in);
    for (std::size_t e = 0; e < o; ++e) refuse(outputs[e]);
  }
}

void refuseNonRegularTarget(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    fail("Can't write " + path + ": it is not a regular file.\n");
  }
}

void refuseIrregularInput(const std::string& path, const std::string& lead) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
  fail(lead + path +
       (S_ISDIR(info.st_mode) ? ": is a directory.\n" : ": is not a regular file.\n"));
}

SafeOutput::SafeOutput(std::string path) : path_(std::move(path)), target_(writeTarget(path_)) {
  refuseNonRegularTarget(path_);
  std::string dir, name;
  splitPath(target_, dir, name);
  // A name near the longest a directory allows leaves no room for the suffix: such a file is
  // written under a short temporary name instead.
  const std::string prefix = "." + (name.size() > kLongestKeptName ? "varnel" : name) + ".";
  removeStaleTemporaries(dir, prefix);
  temporary_ = dir + "/" + prefix + "XXXXXX";
  int fd = -1;
  {
    const SignalsHeld held;
    fd = createLockedTemporary(temporary_);
    if (fd >= 0) registered_.remember(temporary_, RemovedOnSignal::Kind::kFile);
  }
  if (fd < 0) {
    temporary_.clear();
    fail("Can't create output file, " + path_ + ".\n");
  }
  // A replaced file keeps its permissions; a new one gets those of any newly created file.
  struct stat info;
  const mode_t mode = stat(target_.c_str(), &info) == 0 ? (info.st_mode & 07777) : creationMode();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr || fchmod(fd, mode) != 0) {
    if (file_ == nullptr) close(fd);
    unlink(temporary_.c_str());
    registered_.forget();
    temporary_.clear();
    fail("Can't create output file, " + path_ + ".\n");
  }
}

SafeOutput::~SafeOutput() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

void SafeOutput::write(const char* data, std::size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
    fail("Can't write output file, " + path_ + ".\n");
  }
}

void SafeOutput::finish() {
  if (file_ == nullptr) return;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) fail("Can't write output file, " + path_ + ".\n");
}

void SafeOutput::commit() {
  finish();
  // The target may have become something else since the start: never rename over a directory,
  // a device or a FIFO.
  refuseNonRegularTarget(path_);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail("Can't write output file, " + path_ + ".\n");
  }
  committed_ = true;
  registered_.forget();
}

void writeWholeFile(const std::string& path, const std::string& text) {
  SafeOutput out(path);
  out.write(text);
  out.commit();
}

std::string shown(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (characters == kShownLength) return out + "\u2026";
    const auto c = static_cast<unsigned char>(text[i]);
    // The length of a valid UTF-8 sequence starting here, or 0.
    std::size_t length = 0;
    if (c >= 0xc2 && c <= 0xf4) {
      length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
      if (i + length > text.size()) length = 0;
      for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
      }
    }
    if (length > 0) {
      out.append(text, i, length);
      i += length;
    } else if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
      ++i;
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
    ++characters;
  }
  return out;
}

}  // namespace varnel::tools
