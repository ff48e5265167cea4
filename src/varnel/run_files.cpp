// The run's files: the kind of an input, outputs that would overwrite an input, leftovers of an
// earlier run, and creating and closing an output with its errors seen.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "varnel.h"

namespace varnel {

namespace {

// A path and what stat said of it, taken once for the checks and comparisons that need it.
struct Looked {
  explicit Looked(const std::string& p) : path(p), exists(stat(p.c_str(), &info) == 0) {}
  Looked(const std::string& p, const struct stat& seen) : path(p), info(seen), exists(true) {}
  const std::string& path;
  struct stat info;
  bool exists;
};

// The reason a path that exists is no regular file, or empty when it is one (or is absent).
std::string kindProblem(const Looked& file) {
  if (!file.exists) return "";
  if (S_ISDIR(file.info.st_mode)) return "is a directory";
  if (!S_ISREG(file.info.st_mode)) return "is not a regular file";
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

void checkDataFileKind(const Looked& data) {
  const std::string problem = kindProblem(data);
  if (!problem.empty()) failDataFileKind(data.path, problem);
}

// Nothing in between changes the output file, so one look at it serves every comparison.
void checkOutputFileIsNoInput(const Looked& data, const Looked& config) {
  if (outFile.empty()) return;
  const Looked out(outFile);
  if (sameFile(out, data)) failOutputIsInput(outFile, "the transaction file");
  if (sameFile(out, config)) failOutputIsInput(outFile, "the configuration");
  for (const std::string report : {"debug.txt", "count.txt", "time.txt", "time2.txt"}) {
    if (sameFile(out, Looked(report))) failOutputIsInput(outFile, "the report " + report);
  }
}

}  // namespace

void checkConfigKind(const std::string& path) {
  const Looked config(path);
  const std::string problem = kindProblem(config);
  if (!problem.empty()) failConfigKind(path, problem);
  if (config.exists && config.info.st_size > kConfigSizeLimit) {
    failConfigKind(path, "is larger than 1 MiB");
  }
}

void checkDataFileKind(const std::string& path) { checkDataFileKind(Looked(path)); }

bool sameFile(const std::string& a, const std::string& b) { return sameFile(Looked(a), Looked(b)); }

void checkOutputFileIsNoInput(const std::string& configPath) {
  checkOutputFileIsNoInput(Looked(dataFile), Looked(configPath));
}

void checkRunFiles(const std::string& configPath) {
  // The program itself changes none of these files before the last look here, so one look at
  // each serves every check.
  const Looked data(dataFile);
  checkDataFileKind(data);
  const Looked config(configPath);
  checkOutputFileIsNoInput(data, config);
  struct stat info;
  // Only a regular file of that name: a directory or a link there is not a run's leftover. Not
  // being a link, what lstat saw of it is what stat would see.
  if (lstat("time.txt", &info) != 0 || !S_ISREG(info.st_mode)) return;
  const std::string times = "time.txt";
  const Looked leftover(times, info);
  if (sameFile(leftover, data) || sameFile(leftover, config)) return;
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
