// The run driver: run parameters and the configuration reader, failures and their messages,
// CPU-time samples, the report streams and the entry routines.
#pragma once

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

extern int N;             // itemsets wanted per size; each miner run overwrites it
extern int expectedK;     // largest itemset size mined
extern int numItem;       // items are 0 .. numItem - 1
extern int numTrans;      // transaction count of the configuration
extern float decreaseRate;
extern std::string dataFile;  // transaction file
extern std::string treeFile;  // read and kept; nothing opens it
extern std::string outFile;   // exact miner's output file, emptied by every miner run
extern int noOfBucket;    // summaries held in the window
extern int bucketSize;    // transactions per bucket
extern int curBucketNo;   // last bucket processed (buckets 0 .. curBucketNo)
extern double epsilon;    // error parameter of the support bounds, read as a float
extern int topK;          // = N: the K of the stream answer
extern int noOfTrans;     // = numTrans
extern int noOfItem;      // = numItem
extern int oldThreshold;  // = numTrans: exclusive upper support bound of pattern growth
extern int noOfSlot;      // slots of every candidate table
extern int m;             // nothing reads it
extern int noOfSkip;      // leading transactions that readData skips
// The word "legacy" after epsilon: the run reproduces the list limits, the starting thresholds
// and the miss bounds of the method as first described (a size's list may then miss itemsets of
// the true top N, and a bound may not hold). Anything else there, or nothing, gives sound
// results: every list is the true top N with ties and every answer's support lies within its
// bounds.
extern bool legacy;

// Puts every run parameter back to its built-in value (tests call it between cases).
void resetRunParameters();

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
  Failure(const std::string& line, int status) : std::runtime_error(line), status_(status) {}
  // The exact line to print on standard output, line end included.
  const char* line() const { return what(); }
  int status() const { return status_; }

 private:
  int status_;
};

[[noreturn]] void failOutOfMemory();                                 // "out of memory\n"
[[noreturn]] void failCantOpenDataFile(const std::string& path);     // "Can't open data file, %s.\n"
[[noreturn]] void failCantOpenConfig(const std::string& path);       // "Can't open config. file, %s.\n"
[[noreturn]] void failCantOpenOutputFile(const std::string& name);   // "Can't open output file, %s.\n"
[[noreturn]] void failFileCannotBeOpened(const std::string& path);   // "File %s cannot be opened!\n"
// A configuration check: line is the whole message, e.g. "N > numItem\n".
[[noreturn]] void failInvalidConfig(const std::string& line);
// "Invalid data file, %s, transaction %d: %s.\n"
[[noreturn]] void failInvalidDataFile(const std::string& path, int transaction,
                                      const std::string& reason);

// Runs body and returns its status; a Failure prints its line on standard output and returns its
// status, exhausted memory prints "out of memory\n" and returns 1.
int runGuarded(const std::function<int()>& body);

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

}  // namespace varnel
