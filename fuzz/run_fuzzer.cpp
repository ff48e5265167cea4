// A whole small run in-process: the input picks a configuration (at most 30 items, 6 buckets,
// sizes up to 5, a few hundred transactions) and the transactions themselves. The run must end
// with its answer or with a failure line, never crash, hang or leak.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::enterSandbox();
  Bytes in(data, size);
  const int numItem = 1 + in.next() % 30;
  const int n = 1 + in.next() % numItem;
  const int expectedK = 1 + in.next() % 5;
  const int noOfBucket = 1 + in.next() % 6;
  const int bucketSize = 1 + in.next() % 60;
  const int curBucketNo = std::min(in.next() % 8, 300 / bucketSize - 1);
  static const char* const kEpsilons[] = {"0.05", "0.1", "0.25", "0.5", "1", "3"};
  const char* epsilon = kEpsilons[in.next() % 6];
  const int numTrans = (in.next() % 4 == 0) ? 1 + in.next() % 40 : 100000;

  const std::string config = std::to_string(n) + " " + std::to_string(expectedK) + " 0.01 " +
                             std::to_string(numItem) + " " + std::to_string(numTrans) +
                             " 0.5\ndata.txt tree.txt out.txt\n" + std::to_string(noOfBucket) +
                             " " + std::to_string(bucketSize) + " " +
                             std::to_string(curBucketNo) + "\n" + epsilon + "\n";
  varnel::fuzz::writeText("configSample.txt", config);

  // Transactions until the input runs out: a length, then items (repeats allowed).
  std::string text;
  for (int t = 0; t < 400 && !in.done(); ++t) {
    const int length = in.next() % (std::min(numItem, 12) + 1);
    text += std::to_string(length);
    for (int i = 0; i < length; ++i) text += " " + std::to_string(in.next() % numItem);
    text += "\n";
  }
  varnel::fuzz::writeText("data.txt", text);

  varnel::resetRunParameters();
  varnel::resetStreamState();
  varnel::resetMinerState();
  varnel::runGuarded(varnel::varnelMain);
  return 0;
}
