// The run driver: run parameters and the configuration reader, failures and their messages,
// CPU-time samples, the report streams and the entry routines.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace varnel {

// ---------------------------------------------------------------------------------------------
// Run parameters. Read from configSample.txt by varnel_input and, for the first two lines, again
// by every exact-miner run (input). Their built-in values are the constants below.
// ---------------------------------------------------------------------------------------------
inline constexpr int kBuiltinNoOfBucket = 4;
inline constexpr int kBuiltinBucketSize = 200;
inline constexpr int kBuiltinCurBucketNo = 2;
inline constexpr int kBuiltinTopK = 10;
inline constexpr int kBuiltinNoOfTrans = 11;
inline constexpr int kBuiltinNoOfSlot = 7;
inline constexpr int kBuiltinM = 800;

extern int N;          // itemsets wanted per size; each miner run overwrites it
extern int expectedK;  // largest itemset size mined
extern int numItem;    // items are 0 .. numItem - 1
extern int numTrans;   // transaction count of the configuration
extern float decreaseRate;
extern std::string dataFile;  // transaction file
extern std::string treeFile;  // read and kept; nothing opens it
extern std::string outFile;   // exact miner's output file, emptied by every miner run
extern int noOfBucket;        // summaries held in the window
extern int bucketSize;        // transactions per bucket
extern int curBucketNo;       // last bucket processed (buckets 0 .. curBucketNo)
extern double epsilon;        // error parameter of the support bounds, read as a float
extern int topK;              // = N: the K of the stream answer
extern int noOfTrans;         // = numTrans
extern int noOfItem;          // = numItem
extern int oldThreshold;      // = numTrans: exclusive upper support bound of pattern growth
extern int noOfSlot;          // slots of every candidate table
extern int m;                 // nothing reads it
extern int noOfSkip;          // leading transactions that readData skips
// The word "legacy" after epsilon: the run reproduces the list limits, the starting thresholds
// and the miss bounds of the method as first described (a size's list may then miss itemsets of
// the true top N, and a bound may not hold). Anything else there, or nothing, gives sound
// results: every list is the true top N with ties and every answer's support lies within its
// bounds.
extern bool legacy;

// The fields of the configuration's first two lines, as one read of them gives them.
struct ConfigHead {
  int N = 0;
  int expectedK = 0;
  float supportFraction = 0;  // read and never used
  int numItem = 0;
  int numTrans = 0;
  float decreaseRate = 0;
  std::string dataFile;
  std::string treeFile;
  std::string outFile;
  bool operator==(const ConfigHead& o) const;
  bool operator!=(const ConfigHead& o) const { return !(*this == o); }
};

// The configuration's first two lines as varnel_input checked them; every miner run of the same
// run must read the same values (see input). Unset (checked false) until varnel_input succeeds,
// so a miner run on its own reads the file unchecked.
struct CheckedConfig {
  bool checked = false;
  ConfigHead head;
};
extern CheckedConfig runConfig;

// Reads the first two lines from fp into head with the C library's formatted reads: a missing or
// malformed field stops the read of its line and leaves head's value as it was, and the next
// read goes on from where this one stopped.
void readConfigHead(FILE* fp, ConfigHead& head);
// Opens the configuration file at path and reads its first two lines (readConfigHead) into head,
// which starts as the run parameters stand (currentConfigHead). Returns the file, positioned
// after the fields read; the caller closes it. Ends the run (throws Failure) when path is no
// regular file, is larger than 1 MiB or cannot be opened (checkConfigKind).
// REQUIRES: no other file it returned is still open (they share one buffer).
FILE* openConfigHead(const std::string& path, ConfigHead& head);
// The run parameters of the first two lines as they stand, and setting them from a read.
ConfigHead currentConfigHead();
void applyConfigHead(const ConfigHead& head);

// Puts every run parameter back to its built-in value (tests call it between cases).
void resetRunParameters();

// Every value varnel_input reads from a configuration, as one value: what a caller below the file
// interface (a tool) hands to the miner and the pipeline instead of a configuration file.
struct RunParams {
  ConfigHead head;
  int noOfBucket = kBuiltinNoOfBucket;
  int bucketSize = kBuiltinBucketSize;
  int curBucketNo = kBuiltinCurBucketNo;
  double epsilon = 0;
  bool legacy = false;
};
// The run parameters as they stand.
RunParams currentRunParams();
// Sets the run parameters as varnel_input sets them from a file that reads as params (topK,
// noOfItem, noOfTrans and oldThreshold follow from the head); runConfig is left alone.
void applyRunParams(const RunParams& params);
// Saves every run parameter, runConfig, givenConfig and the report streams (reportOut,
// debugFilePtr, countFilePtr) and puts them back when it goes, on every path: what a call below
// the file interface sets for its own length.
class RunParamsGuard {
 public:
  RunParamsGuard();
  ~RunParamsGuard();
  RunParamsGuard(const RunParamsGuard&) = delete;
  RunParamsGuard& operator=(const RunParamsGuard&) = delete;

 private:
  RunParams params_;
  int N_, topK_, noOfTrans_, noOfItem_, oldThreshold_, noOfSlot_, m_, noOfSkip_;
  CheckedConfig runConfig_;
  const ConfigHead* givenConfig_;
  FILE* reportOut_;
  FILE* debugFilePtr_;
  FILE* countFilePtr_;
};

// Reads the configuration file at path with varnel_input's rules and checks and returns what it
// read; the run parameters are left as they were, on every path. Throws varnel_input's Failure.
RunParams readRunParams(const std::string& path);

// The configuration's first two lines given to every miner run instead of the file: null in the
// program, where each run reads the file (input). While set, a run reads no configuration file
// and empties no output file: the transaction file is the only file it opens.
extern const ConfigHead* givenConfig;

// Where the lines that the miner and the pipeline write to standard output go: stdout in the
// program; a tool that calls them below the file interface sets its own stream, or null for none.
extern FILE* reportOut;
// std::fprintf to fp; nothing when fp is null.
void reportf(FILE* fp, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads the four lines of the configuration file at path, and the optional word after epsilon
// (legacy), and validates them. Ends the run (throws
// Failure) when the file cannot be opened or a value is outside what the pipeline can work with.
void varnel_input(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Failures. A failure unwinds to the entry routine as a Failure carrying the exact line for
// standard output and the exit status; runGuarded turns it into both.
// ---------------------------------------------------------------------------------------------
class Failure : public std::runtime_error {
 public:
  Failure(const std::string& line, int status, bool onStandardError = false)
      : std::runtime_error(line), status_(status), onStandardError_(onStandardError) {}
  // The exact line to print on standard output, line end included.
  const char* line() const { return what(); }
  int status() const { return status_; }
  // The line goes to standard error instead: standard output is no place for it (it is one of
  // the run's own files).
  bool onStandardError() const { return onStandardError_; }

 private:
  int status_;
  bool onStandardError_;
};

[[noreturn]] void failCantOpenDataFile(const std::string& path);  // "Can't open data file, %s.\n"
[[noreturn]] void failCantOpenConfig(const std::string& path);  // "Can't open config. file, %s.\n"
// "Can't open config. file, %s: %s.\n" with the reason (is a directory, ...)
[[noreturn]] void failConfigKind(const std::string& path, const std::string& reason);
// "Can't open data file, %s: %s.\n" with the reason (is a directory, ...)
[[noreturn]] void failDataFileKind(const std::string& path, const std::string& reason);
// "%s changed during the run\n"
[[noreturn]] void failConfigChanged(const std::string& path);
// "Can't write output file, %s.\n"
[[noreturn]] void failCantWriteOutputFile(const std::string& name);
// "Can't open output file, %s: it is %s.\n" naming the file an output would empty
[[noreturn]] void failOutputIsInput(const std::string& name, const std::string& what);
[[noreturn]] void failCantOpenOutputFile(
    const std::string& name);  // "Can't open output file, %s.\n"
// "Can't open output file, %s: %s.\n" with the reason (is a directory, is a FIFO, ...)
[[noreturn]] void failOutputFileKind(const std::string& name, const std::string& reason);
// "Can't open data file, %s: it is the report %s.\n"
[[noreturn]] void failDataFileIsReport(const std::string& path, const std::string& report);
// "Can't open config. file, %s: it is the report %s.\n"
[[noreturn]] void failConfigIsReport(const std::string& path, const std::string& report);
// "standard output is %s, a file the run %s\n" (reads or writes), on standard error
[[noreturn]] void failStandardOutputIsRunFile(const std::string& name, const std::string& use);
// "Can't remove time.txt, left by an earlier run.\n"
[[noreturn]] void failCantRemoveOldTimes();
[[noreturn]] void failFileCannotBeOpened(const std::string& path);  // "File %s cannot be opened!\n"
// A configuration check: line is the whole message, e.g. "N > numItem\n".
[[noreturn]] void failInvalidConfig(const std::string& line);
// "Invalid data file, %s, transaction %d: %s.\n"
[[noreturn]] void failInvalidDataFile(const std::string& path, int transaction,
                                      const std::string& reason);
// "Invalid transaction %d: item %d is not within 0 .. %d.\n", of transactions held in memory
[[noreturn]] void failHeldItem(int transaction, int item, int numItems);

// Runs body and returns its status; a Failure prints its line on standard output (or standard
// error, when it says so) and returns its
// status, exhausted memory prints "out of memory\n" and returns 1, and any other exception prints
// "internal error: " and its message as one line and returns 1.
int runGuarded(const std::function<int()>& body);

// ---------------------------------------------------------------------------------------------
// The run's files: what an input must be, what an output must not be, closing an output.
// ---------------------------------------------------------------------------------------------
inline constexpr long kConfigSizeLimit = 1L << 20;  // bytes

// Ends the run unless path, when it exists, is a regular file: "is a directory" or "is not a
// regular file" (a FIFO, a device); for the configuration also "is larger than 1 MiB". A path
// that does not exist passes: opening it reports that. Looks at the file without opening it, so a
// FIFO without a writer cannot block the run.
void checkConfigKind(const std::string& path);
void checkDataFileKind(const std::string& path);
// checkDataFileKind of a file already opened, info being what fstat said of it (all zero when
// fstat failed, which passes).
void checkDataFileKind(const std::string& path, const struct stat& info);

// Whether a and b name the same file: the same inode when both exist, otherwise the same name in
// the same directory.
bool sameFile(const std::string& a, const std::string& b);

// Ends the run when the miner's output file (emptied by every miner run) is the transaction file,
// the configuration at configPath or one of the run's report files, before anything is emptied.
void checkOutputFileIsNoInput(const std::string& configPath);

// The report files every run writes, besides the miner's output file.
inline constexpr const char* kReportFiles[] = {"debug.txt", "count.txt", "time.txt", "time2.txt"};

// The directory part of path ("." when it has none) and the name after it.
void splitPath(const std::string& path, std::string& dir, std::string& name);
// Whether two looks at files (stat) name the same file: device and inode.
bool sameInode(const struct ::stat& a, const struct ::stat& b);

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when they were closed), so that no
// file the run opens takes the place of a standard stream. Call before anything is opened.
void openStandardStreams();

// The checks before a run opens anything, knowing only the fixed names: no report file is a
// directory, a FIFO, a socket or a block device (failOutputFileKind); standard output is neither
// the configuration nor a report (failStandardOutputIsRunFile); the configuration is no report
// (failConfigIsReport). Forgets the files kept by an earlier run (see emptyOutputFile).
void checkFixedRunFiles(const std::string& configPath);

// After the configuration is read and before a report is emptied: the transaction file is no
// report (failDataFileIsReport) and not standard output.
void checkDataFileIsNoReport();

// The checks of a run's start, in this order, looking at each file once: checkDataFileKind of
// dataFile; the output file is no directory, FIFO, socket or block device and not standard
// output; checkOutputFileIsNoInput; and then the removal of a time.txt an earlier run left, so
// that a run stopped early leaves no times that are not its own (a time.txt that is the
// configuration or the transaction file stays; one that cannot be removed ends the run with
// failCantRemoveOldTimes). Keeps the identities of the transaction file and the configuration
// for emptyOutputFile.
void checkRunFiles(const std::string& configPath);

// Empties the miner's output file, as every miner run does, after one look (fstat) at what the
// name now stands for: it must still be none of the files kept at the run's start (the
// transaction file, the configuration, the reports opened so far) and no FIFO, socket or block
// device, else the run ends with failOutputIsInput or failOutputFileKind. Ends the run with
// "Can't open data file, NAME." when it cannot be opened.
void emptyOutputFile();
// Forgets the files a run kept for emptyOutputFile (resetRunParameters calls it).
void forgetRunFiles();

// Opens the output file name for writing, emptied, and returns it (closeOutputFile closes it).
// Ends the run with "Can't open output file, NAME." when it cannot be opened, or
// failOutputFileKind when it is a directory, a FIFO, a socket or a block device (never waiting
// for a reader). Keeps the file's identity for emptyOutputFile.
FILE* createOutputFile(const std::string& name);
// Closes fp and ends the run with "Can't write output file, NAME." when any write to it or the
// close failed (a full disk, say).
void closeOutputFile(FILE* fp, const std::string& name);

// ---------------------------------------------------------------------------------------------
// CPU time of the calling process.
// ---------------------------------------------------------------------------------------------
struct CpuSample {
  long userSec = 0;
  long userUsec = 0;
  long sysSec = 0;
  long sysUsec = 0;
};
CpuSample takeCpuSample();
// (difference of seconds) + (difference of microseconds) * 1e-6, each difference an integer,
// the sum formed in double and stored as a float.
float userSeconds(const CpuSample& start, const CpuSample& end);
float systemSeconds(const CpuSample& start, const CpuSample& end);
// Writes the CPU-time block of start .. end to fp: heading as it stands (its line ends
// included), "User time : %f seconds\n", "System time : %f seconds\n" and an empty line.
// Nothing when fp is null.
void printCpuTimes(FILE* fp, const char* heading, const CpuSample& start, const CpuSample& end);

// ---------------------------------------------------------------------------------------------
// Report streams and entry routines.
// ---------------------------------------------------------------------------------------------
extern FILE* debugFilePtr;  // debug.txt, open for the whole run
extern FILE* countFilePtr;  // count.txt, open for the whole run

// The body of main: the whole experiment in the working directory. Returns the exit status.
// REQUIRES: called through runGuarded (failures unwind out of it).
int varnelMain();
// Test driver: loads configSample.txt as transactions with readData. Returns 0.
int main2();
// Test driver: 100 exact-miner runs on transactions 0 .. 7 with N 10, each result released.
void main5();

// ---------------------------------------------------------------------------------------------
// The progress line of a long run: on standard error, only when it is a terminal, rewritten in
// place after each bucket, and about once a second while a bucket or the exact run over the
// window is still mining. Standard output and the files are not touched.
// ---------------------------------------------------------------------------------------------
class BucketProgress {
 public:
  // A run of buckets 0 .. buckets - 1, starting now. Shows nothing unless standard error is a
  // terminal.
  explicit BucketProgress(int buckets);
  // Ends a line left open (a run that stopped early).
  ~BucketProgress();
  BucketProgress(const BucketProgress&) = delete;
  BucketProgress& operator=(const BucketProgress&) = delete;

  // Bucket q (0-based) is done. Redraws the line at most a few times a second, and always for the
  // last bucket, which ends the line.
  void bucketDone(int q);

  // The line after done of buckets buckets took elapsed seconds; final for the last bucket.
  // Local time of the estimated finish from now.
  static std::string describe(int done, int buckets, double elapsed, bool final);
  // The line while the miner has run for mining seconds on bucket done (0-based, after done of
  // buckets buckets took elapsed seconds), or on the window once all buckets are done.
  static std::string describeMining(int done, int buckets, double elapsed, double mining);

 private:
  using Clock = std::chrono::steady_clock;
  // Pattern growth calls it now and then (miningTick) while this line is shown.
  static void tick();
  void stillMining();

  bool shown_;
  bool open_ = false;  // a line is on the terminal without its line end
  int buckets_;
  int done_ = 0;          // buckets done
  double doneAfter_ = 0;  // seconds from the start to the end of the last bucket done
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  Clock::time_point mineStart_;  // where the mining under way began
};

}  // namespace varnel
