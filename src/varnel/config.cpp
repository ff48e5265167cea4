// The run parameters and the configuration reader.
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "varnel.h"

namespace varnel {

int N = 0;
int expectedK = 0;
int numItem = 0;
int numTrans = 0;
float decreaseRate = 0;
std::string dataFile;
std::string treeFile;
std::string outFile;
int noOfBucket = kBuiltinNoOfBucket;
int bucketSize = kBuiltinBucketSize;
int curBucketNo = kBuiltinCurBucketNo;
double epsilon = 0;
int topK = kBuiltinTopK;
int noOfTrans = kBuiltinNoOfTrans;
int noOfItem = 0;
int oldThreshold = 0;
int noOfSlot = kBuiltinNoOfSlot;
int m = kBuiltinM;
int noOfSkip = 0;
bool legacy = false;
CheckedConfig runConfig;
const ConfigHead* givenConfig = nullptr;
FILE* reportOut = stdout;

void reportf(FILE* fp, const char* format, ...) {
  if (fp == nullptr) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(fp, format, args);
  va_end(args);
}

namespace {

// The same float as read, bit for bit: a "nan" read twice is the same value.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool ConfigHead::operator==(const ConfigHead& o) const {
  return N == o.N && expectedK == o.expectedK && sameBits(supportFraction, o.supportFraction) &&
         numItem == o.numItem && numTrans == o.numTrans && sameBits(decreaseRate, o.decreaseRate) &&
         dataFile == o.dataFile && treeFile == o.treeFile && outFile == o.outFile;
}

void resetRunParameters() {
  runConfig = CheckedConfig();
  forgetRunFiles();
  N = 0;
  expectedK = 0;
  numItem = 0;
  numTrans = 0;
  decreaseRate = 0;
  dataFile.clear();
  treeFile.clear();
  outFile.clear();
  noOfBucket = kBuiltinNoOfBucket;
  bucketSize = kBuiltinBucketSize;
  curBucketNo = kBuiltinCurBucketNo;
  epsilon = 0;
  topK = kBuiltinTopK;
  noOfTrans = kBuiltinNoOfTrans;
  noOfItem = 0;
  oldThreshold = 0;
  noOfSlot = kBuiltinNoOfSlot;
  m = kBuiltinM;
  noOfSkip = 0;
  legacy = false;
}

namespace {

// Reads the next name of the file into name, as "%s" reads a field: white space skipped, then
// every character up to the next white space (left unread) or the end of the file, so that a name
// of any length is kept whole. Only the characters before a NUL byte are kept, as a C string of
// the field holds them. False, leaving name as it was, when the file ends before a name starts.
bool readName(FILE* fp, std::string& name) {
  int c = std::fgetc(fp);
  while (c != EOF && std::isspace(c)) c = std::fgetc(fp);
  if (c == EOF) return false;
  std::string field;
  while (c != EOF && !std::isspace(c)) {
    field.push_back(static_cast<char>(c));
    c = std::fgetc(fp);
  }
  if (c != EOF) std::ungetc(c, fp);
  name.assign(field.c_str());
  return true;
}

// a * b compared with the largest int, computed without overflow (a, b non-negative).
bool productExceedsIntMax(std::int64_t a, std::int64_t b) { return a * b > INT32_MAX; }

}  // namespace

ConfigHead currentConfigHead() {
  ConfigHead head;
  head.N = N;
  head.expectedK = expectedK;
  head.numItem = numItem;
  head.numTrans = numTrans;
  head.decreaseRate = decreaseRate;
  head.dataFile = dataFile;
  head.treeFile = treeFile;
  head.outFile = outFile;
  return head;
}

void applyConfigHead(const ConfigHead& head) {
  N = head.N;
  expectedK = head.expectedK;
  numItem = head.numItem;
  numTrans = head.numTrans;
  decreaseRate = head.decreaseRate;
  dataFile = head.dataFile;
  treeFile = head.treeFile;
  outFile = head.outFile;
}

void readConfigHead(FILE* fp, ConfigHead& head) {
  (void)std::fscanf(fp, "%d %d %f %d %d %f", &head.N, &head.expectedK, &head.supportFraction,
                    &head.numItem, &head.numTrans, &head.decreaseRate);
  // A name the file does not reach leaves the field as it was, and so do the names after it.
  if (readName(fp, head.dataFile) && readName(fp, head.treeFile)) readName(fp, head.outFile);
}

namespace {

// The buffer of the configuration stream (at most one is open at a time). Left to itself, the C
// library would allocate one for every open, after looking at the file (fstat) to size it; every
// miner run opens the configuration again. The bytes read are the same whatever the size.
char configBuffer[4096];

}  // namespace

FILE* openConfigHead(const std::string& path, ConfigHead& head) {
  checkConfigKind(path);
  FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) failCantOpenConfig(path);
  std::setvbuf(fp, configBuffer, _IOFBF, sizeof configBuffer);
  head = currentConfigHead();
  readConfigHead(fp, head);
  return fp;
}

void varnel_input(const std::string& path) {
  runConfig = CheckedConfig();
  // The fields are read with the C library's formatted reads: a missing or malformed field stops
  // the read of its line, the globals it would have set keep their values and the next read goes
  // on from where this one stopped. Line ends count as any other white space.
  ConfigHead head;
  FILE* fp = openConfigHead(path, head);
  applyConfigHead(head);
  noOfItem = numItem;
  noOfTrans = numTrans;
  topK = N;
  (void)std::fscanf(fp, "%d %d %d", &noOfBucket, &bucketSize, &curBucketNo);
  float epsilonRead = 0;  // a missing or malformed epsilon counts as 0
  (void)std::fscanf(fp, "%f", &epsilonRead);
  epsilon = epsilonRead;
  // The setting is the next word, read as the fields are: whatever else stands there (a trailing
  // comment, say) is ignored, as it always was. Seven characters are enough to tell "legacy"
  // from every longer word.
  char word[8] = {0};
  legacy = std::fscanf(fp, "%7s", word) == 1 && std::string(word) == "legacy";
  std::fclose(fp);
  oldThreshold = numTrans;

  if (N > numItem) failInvalidConfig("N > numItem\n");
  if (N < 1) failInvalidConfig("N must be at least 1\n");
  if (expectedK < 1) failInvalidConfig("expectedK must be at least 1\n");
  if (noOfBucket < 1) failInvalidConfig("noOfBucket must be at least 1\n");
  if (bucketSize < 1) failInvalidConfig("bucketSize must be at least 1\n");
  if (curBucketNo < 0) failInvalidConfig("curBucketNo must be at least 0\n");
  if (!(epsilon > 0)) failInvalidConfig("epsilon must be positive\n");
  if (productExceedsIntMax(noOfBucket, bucketSize) ||
      productExceedsIntMax(std::int64_t{curBucketNo} + 1, bucketSize)) {
    failInvalidConfig("bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n");
  }
  runConfig.head = head;
  runConfig.checked = true;
}

RunParams currentRunParams() {
  RunParams params;
  params.head = currentConfigHead();
  params.head.N = topK;
  params.noOfBucket = noOfBucket;
  params.bucketSize = bucketSize;
  params.curBucketNo = curBucketNo;
  params.epsilon = epsilon;
  params.legacy = legacy;
  return params;
}

void applyRunParams(const RunParams& params) {
  applyConfigHead(params.head);
  noOfItem = numItem;
  noOfTrans = numTrans;
  topK = N;
  oldThreshold = numTrans;
  noOfBucket = params.noOfBucket;
  bucketSize = params.bucketSize;
  curBucketNo = params.curBucketNo;
  epsilon = params.epsilon;
  legacy = params.legacy;
}

RunParams readRunParams(const std::string& path) {
  RunParamsGuard guard;
  varnel_input(path);
  return currentRunParams();
}

RunParamsGuard::RunParamsGuard()
    : params_(currentRunParams()),
      N_(N),
      topK_(topK),
      noOfTrans_(noOfTrans),
      noOfItem_(noOfItem),
      oldThreshold_(oldThreshold),
      noOfSlot_(noOfSlot),
      m_(m),
      noOfSkip_(noOfSkip),
      runConfig_(runConfig),
      givenConfig_(givenConfig),
      reportOut_(reportOut),
      debugFilePtr_(debugFilePtr),
      countFilePtr_(countFilePtr) {}

RunParamsGuard::~RunParamsGuard() {
  applyRunParams(params_);
  N = N_;
  topK = topK_;
  noOfTrans = noOfTrans_;
  noOfItem = noOfItem_;
  oldThreshold = oldThreshold_;
  noOfSlot = noOfSlot_;
  m = m_;
  noOfSkip = noOfSkip_;
  runConfig = runConfig_;
  givenConfig = givenConfig_;
  reportOut = reportOut_;
  debugFilePtr = debugFilePtr_;
  countFilePtr = countFilePtr_;
}

}  // namespace varnel
