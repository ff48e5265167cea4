// A whole run in-process: the input picks a configuration and the transactions themselves. Most
// inputs give a small run (at most 30 items, 6 buckets, sizes up to 5, a few hundred
// transactions); a wide run has more than 4096 items, mostly N above 4096 too, and a few long
// transactions, so that the exact miner's lists of a size pass 4096 entries. The run must end
// with its answer, or, when the input gave fewer transactions than the run needs, with the one
// line that says where the file ends; never crash, hang or leak. Either way it must have read the
// setting after epsilon as the text written there says.
//
// Input layout, one byte per value (past the end of the input every byte reads as 0). Byte 0
// below 240 gives a small run:
//   0 numItem = 1 + b % 30          4 bucketSize = 1 + b % 60
//   1 N = 1 + b % numItem            5 curBucketNo = min(b % 8, 300 / bucketSize - 1)
//   2 expectedK = 1 + b % 5          6 epsilon = kEpsilons[b % 8], setting = kSettings[b / 8 % 8]
//   3 noOfBucket = 1 + b % 6         7 b % 4 == 0: numTrans = b' % 42 - 2 from the next byte b';
//                                      otherwise numTrans = 100000
// then up to 400 transactions while input is left: a length b % (min(numItem, 12) + 1) and that
// many items b % numItem (repeats allowed).
// Byte 0 from 240 on gives a wide run (w: a value of two bytes, the first one high):
//   1 numItem = 4097 + w % 4904 (at most 9000)
//   3 N = 4097 + w % (numItem - 4096), or 1 + w % numItem when w >= 49152
//   5 expectedK = 1 + b % 3          8 curBucketNo = b % 2
//   6 noOfBucket = 1 + b % 2         9 epsilon and setting as byte 6 of a small run
//   7 bucketSize = 1 + b % 2        10 numTrans as byte 7 of a small run
// then up to 4 transactions while input is left: a length b % 101 (b % 33 when expectedK is 3),
// a form byte f and, for f even, a block: w % numItem and the items after it (wrapping round to
// 0), or, for f odd, that many items w % numItem (repeats allowed).
// fuzz/make_run_seed.py writes such an input from a configuration and a transaction file.
#include <algorithm>
#include <string>

#include "fptN20.h"
#include "harness.h"
#include "trans.h"
#include "varnel.h"

namespace {

// Reads the input one byte at a time; past its end every byte is 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int next() { return pos_ < size_ ? data_[pos_++] : 0; }
  int next16() {
    const int high = next();
    return high * 256 + next();
  }
  bool done() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Extremes included: a tiny epsilon drives the optimal rank and the requests past the int range.
const char* const kEpsilons[] = {"0.05", "0.1", "0.25", "0.5", "1", "3", "1e-30", "1e30"};

// What follows epsilon, and whether the run must take it for the legacy setting: the word is
// read like the fields, so only the next word counts, wherever it stands.
struct Setting {
  const char* text;
  bool legacy;
};
const Setting kSettings[] = {
    {"\n", false},        {"\nlegacy\n", true},     {"\nlegacy # older rules\n", true},
    {"\nsound\n", false}, {"\nlegacyish\n", false}, {"\nLEGACY\n", false},
    {" legacy\n", true},  {"\nlegacy", true},
};

constexpr int kWideFrom = 240;
constexpr int kWideItems = 4097;     // fewest items of a wide run
constexpr int kWideItemSpan = 4904;  // so at most 9000
constexpr int kWideAnyN = 49152;     // w from here on: N anywhere in 1 .. numItem

struct Run {
  int numItem, n, expectedK, noOfBucket, bucketSize, curBucketNo, numTrans;
  Setting setting;
  const char* epsilon;
};

void readEpsilonAndSetting(Bytes& in, Run& run) {
  const int b = in.next();
  run.epsilon = kEpsilons[b % 8];
  run.setting = kSettings[b / 8 % 8];
}

int readNumTrans(Bytes& in) { return (in.next() % 4 == 0) ? in.next() % 42 - 2 : 100000; }

// The transactions of a small run, one per line.
int smallTransactions(Bytes& in, const Run& run, std::string& text) {
  int transactions = 0;
  for (; transactions < 400 && !in.done(); ++transactions) {
    const int length = in.next() % (std::min(run.numItem, 12) + 1);
    text += std::to_string(length);
    for (int i = 0; i < length; ++i) text += " " + std::to_string(in.next() % run.numItem);
    text += "\n";
  }
  return transactions;
}

// The transactions of a wide run: few, but long enough that one of them alone has more than
// 4096 pairs (92 items) or triples (31 items).
int wideTransactions(Bytes& in, const Run& run, std::string& text) {
  const int longest = run.expectedK == 3 ? 32 : 100;
  int transactions = 0;
  for (; transactions < 4 && !in.done(); ++transactions) {
    const int length = in.next() % (longest + 1);
    const bool block = in.next() % 2 == 0;
    const int first = block ? in.next16() % run.numItem : 0;
    text += std::to_string(length);
    for (int i = 0; i < length; ++i) {
      const int item = block ? (first + i) % run.numItem : in.next16() % run.numItem;
      text += " " + std::to_string(item);
    }
    text += "\n";
  }
  return transactions;
}

}  // namespace

// A run frees most of what it allocates before the next one starts. With the default quarantine
// (256 MB) every allocation lands on memory not touched for hundreds of runs, so a run spends
// much of its time faulting in fresh pages; 16 MB keeps the memory warm and still holds the
// frees of the last few runs, so a use after free within a run is still caught.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  Bytes in(data, size);
  Run run{};
  const int first = in.next();
  const bool wide = first >= kWideFrom;
  if (!wide) {
    run.numItem = 1 + first % 30;
    run.n = 1 + in.next() % run.numItem;
    run.expectedK = 1 + in.next() % 5;
    run.noOfBucket = 1 + in.next() % 6;
    run.bucketSize = 1 + in.next() % 60;
    run.curBucketNo = std::min(in.next() % 8, 300 / run.bucketSize - 1);
  } else {
    run.numItem = kWideItems + in.next16() % kWideItemSpan;
    const int w = in.next16();
    run.n = w >= kWideAnyN ? 1 + w % run.numItem : kWideItems + w % (run.numItem - kWideItems + 1);
    run.expectedK = 1 + in.next() % 3;
    run.noOfBucket = 1 + in.next() % 2;
    run.bucketSize = 1 + in.next() % 2;
    run.curBucketNo = in.next() % 2;
  }
  readEpsilonAndSetting(in, run);
  run.numTrans = readNumTrans(in);

  const std::string config = std::to_string(run.n) + " " + std::to_string(run.expectedK) +
                             " 0.01 " + std::to_string(run.numItem) + " " +
                             std::to_string(run.numTrans) + " 0.5\ndata.txt tree.txt out.txt\n" +
                             std::to_string(run.noOfBucket) + " " + std::to_string(run.bucketSize) +
                             " " + std::to_string(run.curBucketNo) + "\n" + run.epsilon +
                             run.setting.text;
  varnel::fuzz::writeText("configSample.txt", config);

  std::string text;
  const int transactions =
      wide ? wideTransactions(in, run, text) : smallTransactions(in, run, text);
  varnel::fuzz::writeText("data.txt", text);

  varnel::resetRunParameters();
  varnel::resetStreamState();
  varnel::resetMinerState();
  const bool complete = transactions >= (run.curBucketNo + 1) * run.bucketSize;
  try {
    if (varnel::varnelMain() != 0 || !complete) __builtin_trap();
  } catch (const varnel::Failure& failure) {
    // The first miner run that needs the missing transaction reports it.
    const std::string endsEarly = "Invalid data file, data.txt, transaction " +
                                  std::to_string(transactions) + ": ends early.\n";
    if (complete || failure.line() != endsEarly || failure.status() != 1) __builtin_trap();
  }
  if (varnel::legacy != run.setting.legacy) __builtin_trap();
  // Releasing the run's state here, not only before the next run, keeps every input's
  // allocations and releases balanced, so the engine does not re-run it to look for a leak.
  varnel::resetStreamState();
  varnel::resetMinerState();
  varnel::resetRunParameters();
  return 0;
}
