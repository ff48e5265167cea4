// The run's files: the kind of an input, outputs that would overwrite an input, leftovers of an
// earlier run, and creating and closing an output with its errors seen.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "varnel.h"

namespace varnel {

namespace {

// The reason a path that exists is no regular file, or empty when it is one (or is absent).
std::string kindProblem(const std::string& path, struct stat& info, bool& exists) {
  exists = stat(path.c_str(), &info) == 0;
  if (!exists) return "";
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  return "";
}

// The directory part of path ("." when it has none) and the name after it.
void splitPath(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

bool sameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A path and what stat said of it, taken once for the comparisons with several other paths.
struct Looked {
  explicit Looked(const std::string& p) : path(p), exists(stat(p.c_str(), &info) == 0) {}
  const std::string& path;
  struct stat info;
  bool exists;
};

bool sameFile(const Looked& a, const Looked& b) {
  if (a.exists && b.exists) return sameInode(a.info, b.info);
  if (a.exists || b.exists) return false;
  // Neither exists yet: the same name in the same directory is the same file once written.
  std::string dirA, nameA, dirB, nameB;
  splitPath(a.path, dirA, nameA);
  splitPath(b.path, dirB, nameB);
  struct stat da;
  struct stat db;
  return nameA == nameB && stat(dirA.c_str(), &da) == 0 && stat(dirB.c_str(), &db) == 0 &&
         sameInode(da, db);
}

}  // namespace

void checkConfigKind(const std::string& path) {
  struct stat info;
  bool exists = false;
  const std::string problem = kindProblem(path, info, exists);
  if (!problem.empty()) failConfigKind(path, problem);
  if (exists && info.st_size > kConfigSizeLimit) failConfigKind(path, "is larger than 1 MiB");
}

void checkDataFileKind(const std::string& path) {
  struct stat info;
  bool exists = false;
  const std::string problem = kindProblem(path, info, exists);
  if (!problem.empty()) failDataFileKind(path, problem);
}

bool sameFile(const std::string& a, const std::string& b) { return sameFile(Looked(a), Looked(b)); }

void checkOutputFileIsNoInput(const std::string& configPath) {
  if (outFile.empty()) return;
  // Nothing in between changes the output file, so one look at it serves every comparison.
  const Looked out(outFile);
  if (sameFile(out, Looked(dataFile))) failOutputIsInput(outFile, "the transaction file");
  if (sameFile(out, Looked(configPath))) failOutputIsInput(outFile, "the configuration");
  for (const std::string report : {"debug.txt", "count.txt", "time.txt", "time2.txt"}) {
    if (sameFile(out, Looked(report))) failOutputIsInput(outFile, "the report " + report);
  }
}

void removeLeftoverTimes(const std::string& configPath) {
  struct stat info;
  // Only a regular file of that name: a directory or a link there is not a run's leftover.
  if (lstat("time.txt", &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (sameFile("time.txt", dataFile) || sameFile("time.txt", configPath)) return;
  unlink("time.txt");
}

FILE* createOutputFile(const std::string& name) {
  FILE* fp = std::fopen(name.c_str(), "w");
  if (fp == nullptr) failCantOpenOutputFile(name);
  return fp;
}

void closeOutputFile(FILE* fp, const std::string& name) {
  // A write that failed earlier may have left nothing for the close to flush, and the close alone
  // would then report success.
  const bool writeFailed = std::ferror(fp) != 0;
  const bool closeFailed = std::fclose(fp) != 0;
  if (writeFailed || closeFailed) failCantWriteOutputFile(name);
}

}  // namespace varnel
