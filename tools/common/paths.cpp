/*
 * Works out how one file is named from another's directory. Both directories are resolved through
 * the file system, split into components and compared from the root down; the rest of the path is
 * plain text work.
 */
#include "paths.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "varnel.h"

namespace varnel::tools {

namespace {

// realpath allocates its result with malloc when given no buffer, so it must go back through free,
// not delete.
struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// The directory of path as it resolves, without a trailing slash ("/" for the root).
std::string resolvedDirOf(const std::string& path) {
  const std::string dir = dirOf(path);
  std::unique_ptr<char, FreeDeleter> resolved(realpath(dir.c_str(), nullptr));
  if (!resolved) throw Failure("Can't find the directory of " + path + ".\n", 1);
  return resolved.get();
}

// REQUIRES: a path that starts with '/', which is skipped. "/a/b" gives "a" and "b", "/" gives
// none.
std::vector<std::string> componentsOf(const std::string& absolute) {
  std::vector<std::string> parts;
  std::size_t at = 1;
  while (at < absolute.size()) {
    std::size_t slash = absolute.find('/', at);
    if (slash == std::string::npos) slash = absolute.size();
    parts.push_back(absolute.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

}  // namespace

std::string dirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string nameFrom(const std::string& from, const std::string& target) {
  const std::string base = baseOf(target);
  const std::string targetDir = resolvedDirOf(target);
  const std::vector<std::string> to = componentsOf(targetDir);
  const std::vector<std::string> here = componentsOf(resolvedDirOf(from));
  std::size_t shared = 0;
  while (shared < to.size() && shared < here.size() && to[shared] == here[shared]) ++shared;
  // Directories that meet only at the root are better named from it.
  if (shared == 0 && !here.empty()) {
    // The root becomes empty here, so a file in it is named "/t.txt" and not "//t.txt".
    return (targetDir == "/" ? "" : targetDir) + "/" + base;
  }
  std::string name;
  for (std::size_t k = shared; k < here.size(); ++k) name += "../";
  for (std::size_t k = shared; k < to.size(); ++k) name += to[k] + "/";
  return name + base;
}

}  // namespace varnel::tools
