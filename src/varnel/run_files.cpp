// The run's files: the kind of an input, outputs that would overwrite an input, leftovers of an
// earlier run, and creating and closing an output with its errors seen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "varnel.h"

namespace varnel {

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

// Why an output that exists cannot be written as a file, or empty: regular files and character
// devices (/dev/null, a terminal) can; a directory cannot, a FIFO or a socket would block the run
// or swallow its output, a block device would be overwritten.
std::string outputKindProblem(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (S_ISFIFO(info.st_mode)) return "is a FIFO";
  if (S_ISSOCK(info.st_mode)) return "is a socket";
  if (S_ISBLK(info.st_mode)) return "is a block device";
  return "";
}

void checkOutputKind(const Looked& out) {
  if (!out.exists) return;
  const std::string problem = outputKindProblem(out.info);
  if (!problem.empty()) failOutputFileKind(out.path, problem);
}

// Standard output as it was when the run started, when it is a regular file (a terminal, a pipe
// or /dev/null is no file of the run's, whatever the run writes to one).
struct StandardOutput {
  StandardOutput() : regular(fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {}
  bool is(const Looked& file) const { return regular && file.exists && sameInode(info, file.info); }
  struct stat info;
  bool regular;
};

// The regular files a run must never empty, kept from its start (and the reports as they are
// created), each with what it is: what the output file is compared with at every miner run.
struct KeptFile {
  dev_t device;
  ino_t inode;
  std::string what;
};
std::vector<KeptFile> keptFiles;

void keep(const struct stat& info, const std::string& what) {
  if (S_ISREG(info.st_mode)) keptFiles.push_back({info.st_dev, info.st_ino, what});
}

// Opens name for writing without emptying it and without waiting (a FIFO without a reader), and
// looks at what was opened. Returns the descriptor, or -1 with errno set.
int openForWriting(const std::string& name, struct stat& info) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void checkDataFileKind(const Looked& data) {
  const std::string problem = kindProblem(data);
  if (!problem.empty()) failDataFileKind(data.path, problem);
}

// Nothing in between changes the output file, so one look at it serves every comparison.
void checkOutputFileIsNoInput(const Looked& data, const Looked& config, const Looked& out) {
  if (outFile.empty()) return;
  // A character device (/dev/null) loses nothing, whatever else names it.
  if (out.exists && !S_ISREG(out.info.st_mode)) return;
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

void checkDataFileKind(const std::string& path, const struct stat& info) {
  if (info.st_mode != 0) checkDataFileKind(Looked(path, info));
}

bool sameFile(const std::string& a, const std::string& b) { return sameFile(Looked(a), Looked(b)); }

void checkOutputFileIsNoInput(const std::string& configPath) {
  checkOutputFileIsNoInput(Looked(dataFile), Looked(configPath), Looked(outFile));
}

void openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd itself, the ones below it being open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

void checkFixedRunFiles(const std::string& configPath) {
  keptFiles.clear();
  const StandardOutput standardOutput;
  const Looked config(configPath);
  if (standardOutput.is(config)) failStandardOutputIsRunFile(configPath, "reads");
  for (const std::string report : kReportFiles) {
    const Looked file(report);
    checkOutputKind(file);
    if (standardOutput.is(file)) failStandardOutputIsRunFile(report, "writes");
    if (config.exists && file.exists && S_ISREG(config.info.st_mode) &&
        sameInode(config.info, file.info)) {
      failConfigIsReport(configPath, report);
    }
  }
}

void checkDataFileIsNoReport() {
  const Looked data(dataFile);
  if (!data.exists || !S_ISREG(data.info.st_mode)) return;
  if (StandardOutput().is(data)) failStandardOutputIsRunFile(dataFile, "reads");
  for (const std::string report : kReportFiles) {
    const Looked file(report);
    if (file.exists && sameInode(data.info, file.info)) failDataFileIsReport(dataFile, report);
  }
}

void checkRunFiles(const std::string& configPath) {
  // The program itself changes none of these files before the last look here, so one look at
  // each serves every check.
  const Looked data(dataFile);
  checkDataFileKind(data);
  const Looked config(configPath);
  if (!outFile.empty()) {
    const Looked out(outFile);
    checkOutputKind(out);
    if (StandardOutput().is(out)) failStandardOutputIsRunFile(outFile, "writes");
    checkOutputFileIsNoInput(data, config, out);
  }
  if (data.exists) keep(data.info, "the transaction file");
  if (config.exists) keep(config.info, "the configuration");
  struct stat info;
  // Only a regular file of that name: a directory or a link there is not a run's leftover. Not
  // being a link, what lstat saw of it is what stat would see.
  if (lstat("time.txt", &info) != 0 || !S_ISREG(info.st_mode)) return;
  const std::string times = "time.txt";
  const Looked leftover(times, info);
  if (sameFile(leftover, data) || sameFile(leftover, config)) return;
  if (unlink("time.txt") != 0 && errno != ENOENT) failCantRemoveOldTimes();
}

void forgetRunFiles() { keptFiles.clear(); }

void emptyOutputFile() {
  struct stat info;
  const int fd = openForWriting(outFile, info);
  if (fd < 0) failCantOpenDataFile(outFile);
  const std::string problem = outputKindProblem(info);
  bool emptied = true;
  std::string kept;
  if (problem.empty() && S_ISREG(info.st_mode)) {
    for (const KeptFile& file : keptFiles) {
      if (file.device == info.st_dev && file.inode == info.st_ino) kept = file.what;
    }
    if (kept.empty()) emptied = ftruncate(fd, 0) == 0;
  }
  close(fd);
  if (!problem.empty()) failOutputFileKind(outFile, problem);
  if (!kept.empty()) failOutputIsInput(outFile, kept);
  if (!emptied) failCantWriteOutputFile(outFile);
}

FILE* createOutputFile(const std::string& name) {
  struct stat info;
  const int fd = openForWriting(name, info);
  if (fd < 0) failCantOpenOutputFile(name);
  const std::string problem = outputKindProblem(info);
  FILE* fp = nullptr;
  // Emptied only once it is known to be a file; written with blocking writes, as fopen would.
  if (problem.empty() && (!S_ISREG(info.st_mode) || ftruncate(fd, 0) == 0) &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
    fp = fdopen(fd, "w");
  }
  if (fp == nullptr) {
    close(fd);
    if (!problem.empty()) failOutputFileKind(name, problem);
    failCantOpenOutputFile(name);
  }
  keep(info, "the report " + name);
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
