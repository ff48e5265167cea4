// A whole run in-process: the input picks a configuration and the transactions themselves. Most
// inputs give a small run (at most 30 items, 6 buckets of at most 20 transactions, sizes up to
// 5); a wide run has more than 4096 items, mostly N above 4096 too, and a few long transactions,
// so that the exact miner's lists of a size pass 4096 entries. The input may also have the
// configuration rewritten just before one of the exact miner's reads of it. The run must end with
// its answer; or, when the input gave fewer transactions than the run needs, with the one line
// that says where the file ends; or, when the rewritten first two lines give other values than
// the run checked at its start, with "configSample.txt changed during the run"; never crash, hang
// or leak. Either way it must have read the setting after epsilon as the text written there says.
//
// Input layout, one byte per value (past the end of the input every byte reads as 0). Byte 0
// below 248 gives a small run:
//   0 numItem = 1 + b % 30          4 bucketSize = 1 + b % 20
//   1 N = 1 + b % numItem            5 curBucketNo = b % 8
//   2 expectedK = 1 + b % 5          6 epsilon = kEpsilons[b % 8], setting = kSettings[b / 8 % 8]
//   3 noOfBucket = 1 + b % 6         7 b % 4 == 0: numTrans = b' % 42 - 2 from the next byte b';
//                                      otherwise numTrans = 100000
// then the rewrite (below), then transactions while input is left, at most as many as the run
// reads: a length b % (min(numItem, kLongest[expectedK - 1]) + 1) and that many items
// b % numItem (repeats allowed).
// Byte 0 from 248 on gives a wide run (w: a value of two bytes, the first one high):
//   1 numItem = 4097 + w % 2048 (at most 6144)
//   3 N = 4097 + w % (numItem - 4096), or 1 + w % numItem when w >= 49152
//   5 expectedK = 1 + b % 3          8 curBucketNo = b % 2
//   6 noOfBucket = 1 + b % 2         9 epsilon and setting as byte 6 of a small run
//   7 bucketSize = 1 + b % 2        10 numTrans as byte 7 of a small run
// then the rewrite, then transactions while input is left, at most as many as the run reads: a
// length b % 97 (b % 33 when expectedK is 3), a form byte f and, for f even, a block: w % numItem
// and the items after it (wrapping round to 0), or, for f odd, that many items w % numItem
// (repeats allowed).
// The rewrite: a byte r; from 128 on, the configuration is rewritten before the exact miner's
// (1 + r % 16)-th read of it with the text that rewriteOf gives for b % 10 of the next byte b.
// fuzz/make_run_seed.py writes such an input from a configuration and a transaction file.
#include <algorithm>
#include <string>

#include "fptN20.h"
#include "harness.h"
#include "trans.h"
#include "varnel.h"

namespace {

using varnel::fuzz::Bytes;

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

constexpr int kWideFrom = 248;
constexpr int kWideItems = 4097;     // fewest items of a wide run
constexpr int kWideItemSpan = 2048;  // so at most 6144
constexpr int kWideAnyN = 49152;     // w from here on: N anywhere in 1 .. numItem
constexpr int kRewriteFrom = 128;

// The longest transaction of a small run, per size: the subsets of a transaction up to the size
// are what a run spends its time on, so the larger sizes get shorter transactions.
constexpr int kLongest[] = {12, 12, 10, 8, 7};

struct Run {
  int numItem, n, expectedK, noOfBucket, bucketSize, curBucketNo, numTrans;
  Setting setting;
  const char* epsilon;
  // The transactions that the run reads: buckets 0 .. curBucketNo.
  int needed() const { return (curBucketNo + 1) * bucketSize; }
};

void readEpsilonAndSetting(Bytes& in, Run& run) {
  const int b = in.next();
  run.epsilon = kEpsilons[b % 8];
  run.setting = kSettings[b / 8 % 8];
}

int readNumTrans(Bytes& in) { return (in.next() % 4 == 0) ? in.next() % 42 - 2 : 100000; }

// The configuration's text with its values as they are and every separator given: after the
// first line's six fields, after the three names, after line 3.
std::string configText(const Run& run, const char* spaces, const char* endOfFields,
                       const char* endOfNames) {
  const std::string s = spaces;
  return std::to_string(run.n) + s + std::to_string(run.expectedK) + s + "0.01" + s +
         std::to_string(run.numItem) + s + std::to_string(run.numTrans) + s + "0.5" + endOfFields +
         "data.txt" + s + "tree.txt" + s + "out.txt" + endOfNames + std::to_string(run.noOfBucket) +
         " " + std::to_string(run.bucketSize) + " " + std::to_string(run.curBucketNo) + "\n" +
         run.epsilon + run.setting.text;
}

std::string configText(const Run& run) { return configText(run, " ", "\n", "\n"); }

// An integer as %d reads it back, spelled with a sign and a leading zero.
std::string spelledOut(int value) {
  return (value < 0 ? "-0" : "+0") + std::to_string(value < 0 ? -int64_t{value} : value);
}

// What the rewrite writes in place of the configuration, and whether the first two lines then
// give other values than those the run checked (every field of those lines is compared; the
// lines after them are not read again).
struct Rewrite {
  std::string text;
  bool differs;
};

Rewrite rewriteOf(const Run& run, int variant) {
  Run other = run;
  switch (variant) {
    case 0:  // the same text
      return {configText(run), false};
    case 1:  // other white space, all on one line
      return {configText(run, " \t ", "  ", "\t"), false};
    case 2: {  // the same values spelled otherwise
      std::string text = spelledOut(run.n) + " " + spelledOut(run.expectedK) + " 1e-2 " +
                         spelledOut(run.numItem) + " " + spelledOut(run.numTrans) +
                         " 5e-1\ndata.txt tree.txt out.txt\n";
      const std::string rest = configText(run);
      return {text + rest.substr(rest.find('\n', rest.find('\n') + 1) + 1), false};
    }
    case 3:  // the lines after the first two changed
      other.noOfBucket = run.noOfBucket + 1;
      other.setting = kSettings[run.setting.legacy ? 0 : 1];
      return {configText(other), false};
    case 4: {  // the first line only: the names keep what the run read
      const std::string text = configText(run);
      return {text.substr(0, text.find('\n') + 1), false};
    }
    case 5:
      other.expectedK = run.expectedK + 1;
      return {configText(other), true};
    case 6:
      other.numItem = -1;
      return {configText(other), true};
    case 7:
      other.n = run.n + 1;
      return {configText(other), true};
    case 8: {  // another name of the miner's output file
      std::string text = configText(run);
      text.replace(text.find("out.txt"), 7, "other.txt");
      return {text, true};
    }
    default:  // emptied: no support fraction is read, and 0 is not the 0.01 the run checked
      return {"", true};
  }
}

// The rewrite of the current input, done by the seam in the exact miner's reader. It lives on the
// stack of the input's run, so that nothing of one input outlives it.
struct PendingRewrite {
  int readsLeft = 0;  // the rewrite comes before this read (counted from 1); 0: none
  Rewrite rewrite;
  bool done = false;
};
PendingRewrite* pending = nullptr;

void beforeConfigRead(const std::string& path) {
  if (pending->readsLeft == 0 || --pending->readsLeft > 0) return;
  varnel::fuzz::writeText(path.c_str(), pending->rewrite.text);
  pending->done = true;
}

PendingRewrite readRewrite(Bytes& in, const Run& run) {
  PendingRewrite rewrite;
  const int r = in.next();
  if (r < kRewriteFrom) return rewrite;
  rewrite.readsLeft = 1 + r % 16;
  rewrite.rewrite = rewriteOf(run, in.next() % 10);
  return rewrite;
}

// The transactions of a small run, one per line.
int smallTransactions(Bytes& in, const Run& run, std::string& text) {
  const int longest = std::min(run.numItem, kLongest[run.expectedK - 1]);
  int transactions = 0;
  for (; transactions < run.needed() && !in.done(); ++transactions) {
    const int length = in.next() % (longest + 1);
    text += std::to_string(length);
    for (int i = 0; i < length; ++i) text += " " + std::to_string(in.next() % run.numItem);
    text += "\n";
  }
  return transactions;
}

// The transactions of a wide run: few, but long enough that one of them alone has more than
// 4096 pairs (92 items) or triples (31 items).
int wideTransactions(Bytes& in, const Run& run, std::string& text) {
  const int longest = run.expectedK == 3 ? 32 : 96;
  int transactions = 0;
  for (; transactions < run.needed() && !in.done(); ++transactions) {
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
    run.bucketSize = 1 + in.next() % 20;
    run.curBucketNo = in.next() % 8;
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
  PendingRewrite rewrite = readRewrite(in, run);
  varnel::fuzz::writeText("configSample.txt", configText(run));

  std::string text;
  const int transactions =
      wide ? wideTransactions(in, run, text) : smallTransactions(in, run, text);
  varnel::fuzz::writeText("data.txt", text);

  varnel::resetRunParameters();
  varnel::resetStreamState();
  varnel::resetMinerState();
  pending = &rewrite;
  varnel::beforeConfigRead = beforeConfigRead;
  const bool complete = transactions >= run.needed();
  bool changed = false;  // known only once the run is over: it may end before the rewrite
  try {
    const int status = varnel::varnelMain();
    changed = rewrite.done && rewrite.rewrite.differs;
    if (status != 0 || !complete || changed) __builtin_trap();
  } catch (const varnel::Failure& failure) {
    changed = rewrite.done && rewrite.rewrite.differs;
    // The first miner run that needs the missing transaction reports it, unless a rewrite with
    // other values came first.
    const std::string expected = changed ? std::string("configSample.txt changed during the run\n")
                                         : "Invalid data file, data.txt, transaction " +
                                               std::to_string(transactions) + ": ends early.\n";
    if ((complete && !changed) || failure.line() != expected || failure.status() != 1) {
      __builtin_trap();
    }
  }
  varnel::beforeConfigRead = nullptr;
  pending = nullptr;
  if (varnel::legacy != run.setting.legacy) __builtin_trap();
  // Releasing the run's state here, not only before the next run, keeps every input's
  // allocations and releases balanced, so the engine does not re-run it to look for a leak.
  varnel::resetStreamState();
  varnel::resetMinerState();
  varnel::resetRunParameters();
  return 0;
}
