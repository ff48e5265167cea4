// A whole small run in-process: the input picks a configuration (at most 30 items, 6 buckets,
// sizes up to 5, a few hundred transactions) and the transactions themselves. The run must end
// with its answer, or, when the input gave fewer transactions than the run needs, with the one
// line that says where the file ends; never crash, hang or leak.
//
// Input layout, one byte per value (past the end of the input every byte reads as 0):
//   0 numItem = 1 + b % 30          4 bucketSize = 1 + b % 60
//   1 N = 1 + b % numItem            5 curBucketNo = min(b % 8, 300 / bucketSize - 1)
//   2 expectedK = 1 + b % 5          6 epsilon = kEpsilons[b % 8]
//   3 noOfBucket = 1 + b % 6         7 b % 4 == 0: numTrans = b' % 42 - 2 from the next byte b';
//                                      otherwise numTrans = 100000
// then up to 400 transactions while input is left: a length b % (min(numItem, 12) + 1) and that
// many items b % numItem (repeats allowed). fuzz/make_run_seed.py writes such an input from a
// configuration and a transaction file.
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
  bool done() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Extremes included: a tiny epsilon drives the optimal rank and the requests past the int range.
const char* const kEpsilons[] = {"0.05", "0.1", "0.25", "0.5", "1", "3", "1e-30", "1e30"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  Bytes in(data, size);
  const int numItem = 1 + in.next() % 30;
  const int n = 1 + in.next() % numItem;
  const int expectedK = 1 + in.next() % 5;
  const int noOfBucket = 1 + in.next() % 6;
  const int bucketSize = 1 + in.next() % 60;
  const int curBucketNo = std::min(in.next() % 8, 300 / bucketSize - 1);
  const char* epsilon = kEpsilons[in.next() % 8];
  const int numTrans = (in.next() % 4 == 0) ? in.next() % 42 - 2 : 100000;

  const std::string config = std::to_string(n) + " " + std::to_string(expectedK) + " 0.01 " +
                             std::to_string(numItem) + " " + std::to_string(numTrans) +
                             " 0.5\ndata.txt tree.txt out.txt\n" + std::to_string(noOfBucket) +
                             " " + std::to_string(bucketSize) + " " + std::to_string(curBucketNo) +
                             "\n" + epsilon + "\n";
  varnel::fuzz::writeText("configSample.txt", config);

  std::string text;
  int transactions = 0;
  for (; transactions < 400 && !in.done(); ++transactions) {
    const int length = in.next() % (std::min(numItem, 12) + 1);
    text += std::to_string(length);
    for (int i = 0; i < length; ++i) text += " " + std::to_string(in.next() % numItem);
    text += "\n";
  }
  varnel::fuzz::writeText("data.txt", text);

  varnel::resetRunParameters();
  varnel::resetStreamState();
  varnel::resetMinerState();
  const bool complete = transactions >= (curBucketNo + 1) * bucketSize;
  try {
    if (varnel::varnelMain() != 0 || !complete) __builtin_trap();
  } catch (const varnel::Failure& failure) {
    // The first miner run that needs the missing transaction reports it.
    const std::string endsEarly = "Invalid data file, data.txt, transaction " +
                                  std::to_string(transactions) + ": ends early.\n";
    if (complete || failure.line() != endsEarly || failure.status() != 1) __builtin_trap();
  }
  // Releasing the run's state here, not only before the next run, keeps every input's
  // allocations and releases balanced, so the engine does not re-run it to look for a leak.
  varnel::resetStreamState();
  varnel::resetMinerState();
  varnel::resetRunParameters();
  return 0;
}
