// The program's two miners on baskets held in memory, for callers that have no files: the tool
// varnel_stream and the Python bindings. Items are whole numbers 0 .. n - 1 that the caller
// numbers (and names) itself; nothing here reads or writes a file or prints a line.
//
// - exactTopN: the exact top N itemsets of every size of a list of baskets (the exact miner in
//   the sound setting, as varnel_topn runs it).
// - StreamMiner: the stream method one basket or one bucket at a time: after every full bucket
//   the answer over the window of the last `window` buckets, per size its itemsets with lower and
//   upper support bounds (what varnel_track records after each bucket of the same stream), the
//   answer's completeness, and with `exact` the exact top K of the window with precision and
//   recall.
//
// The miners run on the program's module state, so every call below holds one process-wide lock:
// calls from several threads are safe and take turns. Bad parameters and bad items throw
// std::invalid_argument with a one-line message (no line end); exhausted memory std::bad_alloc.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trans.h"

namespace varnel::stream {

// One itemset with its support: items ascending.
struct CountedItemset {
  std::vector<int> items;
  int support = 0;
  friend bool operator==(const CountedItemset& a, const CountedItemset& b) {
    return a.support == b.support && a.items == b.items;
  }
};

// The exact top topN itemsets of every size 1 .. sizes of baskets, itemsets tied with the N-th
// included: entry s - 1 holds size s, supports descending, equal supports by their items
// (ascending, compared lexicographically). A basket is a set (an item listed again counts once).
// REQUIRES (else std::invalid_argument): topN >= 1, sizes >= 1, every item in 0 .. 2^31 - 2,
// fewer than 2^31 - 1 baskets. The miner's per-item tables take room for 1 + the largest item.
std::vector<std::vector<CountedItemset>> exactTopN(const std::vector<std::vector<int>>& baskets,
                                                   int topN, int sizes);

struct StreamOptions {
  int top = 10;           // K: the itemsets wanted per size
  int sizes = 3;          // itemset sizes 1 .. sizes
  int bucketSize = 1000;  // baskets per bucket
  int window = 10;        // buckets in the window
  bool legacy = false;    // the method as first described (bounds need not hold)
  double epsilon = 0.5;   // error parameter of the bounds, read as the configuration reads it
  // The items the stream may name, 0 .. items - 1; 0: as many as it has named so far. The miner
  // ranks the items it knows and caps a run's N at their number, so a stream run with the
  // item count of a configuration mines as the program does on that configuration.
  int items = 0;
  // Keep the window's baskets too, for the exact top K of every answer; without it nothing of a
  // past bucket but its summary is kept.
  bool exact = false;
};
// "--top must be at least 1" and the like for options the method cannot work with, or "".
std::string invalidOptions(const StreamOptions& options);

// One answer itemset: items ascending, the bounds on its support over the window; with exact,
// its support over the window and whether the exact top K lists it.
struct AnswerItemset {
  std::vector<int> items;
  int min = 0;
  int max = 0;
  int support = -1;  // -1 without exact
  bool inExact = false;
};

// The answer of one size over the window.
struct SizeAnswer {
  int size = 0;  // itemset size (1 ..)
  // In the program's answer order (the order its report lists them).
  std::vector<AnswerItemset> itemsets;
  // The most support an itemset that no window bucket lists can have over the window: the sum of
  // the window buckets' miss bounds for the size.
  int unlistedMax = 0;
  // The K-th largest lower bound of the answer, -1 when fewer than K candidates have one.
  int kthLower = -1;
  // Whether every true top-K itemset (ties included) is among the candidates: unlistedMax below
  // kthLower. With sound bounds a complete answer lists every one of them.
  bool complete() const { return answerComplete(unlistedMax, kthLower); }
  // With exact: the exact top K of the window (ties included), supports descending, and the
  // answer's precision (exact itemsets among the answer's) and recall (answer's among the exact
  // ones); -1 when the answer, or the exact list, is empty.
  std::vector<CountedItemset> exactTop;
  double precision = -1;
  double recall = -1;
};

struct BucketAnswer {
  int bucket = 0;                 // the last bucket in the window, counted from 0
  int windowFirst = 0;            // the first bucket in the window
  int baskets = 0;                // baskets the window covers
  int records = 0;                // summary records the window holds
  std::vector<SizeAnswer> sizes;  // sizes ascending
};

class StreamMiner {
 public:
  // Throws std::invalid_argument with invalidOptions' line.
  explicit StreamMiner(const StreamOptions& options);
  ~StreamMiner();
  StreamMiner(const StreamMiner&) = delete;
  StreamMiner& operator=(const StreamMiner&) = delete;

  // Adds one basket (items as listed; the setting decides about an item listed twice) and mines
  // its bucket when it fills it. Returns whether it did: then answer() is the window's answer
  // after that bucket. Throws std::invalid_argument for an item below 0 (or, with items, not
  // below items).
  bool push(const std::vector<int>& basket);
  // Adds the baskets of one whole bucket and mines it. REQUIRES (else std::invalid_argument): no
  // basket pushed since the last full bucket, and exactly bucketSize baskets.
  void pushBucket(const std::vector<std::vector<int>>& bucket);
  // Mines the baskets pushed since the last full bucket as a last, shorter bucket. Returns
  // whether there were any (then answer() is the answer after it); the stream ends there: a push
  // after it throws std::logic_error.
  bool finish();

  // The answer over the window after the latest bucket mined. Computing it changes nothing
  // for the buckets that follow. REQUIRES (else std::logic_error): a bucket was mined.
  BucketAnswer answer();

  int buckets() const;    // buckets mined so far
  int pending() const;    // baskets pushed since the last bucket mined
  int itemCount() const;  // 1 + the largest item pushed so far (0 before any)
  const StreamOptions& options() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace varnel::stream
