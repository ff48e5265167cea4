/*
 * Runs the exact miner and the bucketed stream miner on baskets in memory, sharing module globals
 * under one lock. A pushed basket is checked, raises the item count and joins the bucket being
 * filled; a full bucket, or the remainder at the end of the stream, is mined into the window. Each
 * stream keeps its window in its own state and swaps it into the globals for the length of a call,
 * so several streams can coexist. An answer reads that window and, when exact results are wanted,
 * mines and recounts the window's baskets for comparison.
 */
#include "stream_core.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "fptN20.h"
#include "trans.h"
#include "window.h"

namespace varnel::stream {

namespace {

// The miners work in the program's module globals: one call at a time in the process.
std::mutex& coreLock() {
  // A function-local static is constructed on first use, and that construction is thread-safe. The
  // mutex is not recursive, so code that holds it must not call exactTopN or inScope.
  static std::mutex lock;
  return lock;
}

[[noreturn]] void refuse(const std::string& line) { throw std::invalid_argument(line); }

// With items at 0 there is no caller-given upper limit; otherwise the valid range is 0 to items -
// 1.
void checkItems(const std::vector<int>& basket, int items = 0) {
  for (const int item : basket) {
    if (item < 0) refuse("item " + std::to_string(item) + " is below 0");
    // largestPlusOne adds 1 to an item, which would overflow an int for INT_MAX, so this check has
    // to run before it.
    if (item == INT_MAX) refuse("item " + std::to_string(item) + " is beyond the largest item");
    if (items > 0 && item >= items) {
      refuse("item " + std::to_string(item) + " is beyond the " + std::to_string(items) +
             " items given");
    }
  }
}

// Raises itemCount to cover the basket and never lowers it: a count of 5 and a basket of 2 and 7
// give 8, while an empty basket leaves 5.
int largestPlusOne(const std::vector<int>& basket, int itemCount) {
  for (const int item : basket) itemCount = std::max(itemCount, item + 1);
  return itemCount;
}

// Per size index, the itemsets of result (counts[s] of size index s) with their items ascending,
// supports descending, then items.
std::vector<std::vector<CountedItemset>> countedOf(const SizeResults& result,
                                                   const std::vector<int>& counts, int sizes) {
  // One list per requested size is made up front, so a size that counts does not reach stays an
  // empty list instead of being absent.
  std::vector<std::vector<CountedItemset>> out(static_cast<std::size_t>(sizes));
  for (int s = 0; s < sizes && s < static_cast<int>(counts.size()); ++s) {
    for (int e = 0; e < counts[s]; ++e) {
      CountedItemset& itemset = out[s].emplace_back();
      itemset.items.assign(result[s][e].items.begin(), result[s][e].items.end());
      // Sorted because the tie-break below and the membership test in State::answer compare whole
      // item vectors, where the same items in another order would count as different.
      std::sort(itemset.items.begin(), itemset.items.end());
      itemset.support = result[s][e].support;
    }
    std::sort(out[s].begin(), out[s].end(), [](const CountedItemset& a, const CountedItemset& b) {
      if (a.support != b.support) return a.support > b.support;
      return a.items < b.items;
    });
  }
  return out;
}

// What a configuration of the options would hold: numTrans above every support (every itemset
// listable), the items seen so far, epsilon as the configuration's float.
RunParams runParamsOf(const StreamOptions& o, int numItems) {
  RunParams params;
  params.head.N = o.top;
  params.head.expectedK = o.sizes;
  // A given item count wins over the observed one. The floor of 1 matters when the constructor
  // opens a scope before any basket has arrived and numItems is still 0.
  params.head.numItem = o.items > 0 ? o.items : std::max(numItems, 1);
  params.head.numTrans = INT_MAX;
  params.noOfBucket = o.window;
  params.bucketSize = o.bucketSize;
  params.curBucketNo = 0;
  params.epsilon = static_cast<float>(o.epsilon);
  params.legacy = o.legacy;
  return params;
}

}  // namespace

std::vector<std::vector<CountedItemset>> exactTopN(const std::vector<std::vector<int>>& baskets,
                                                   int topN, int sizes) {
  if (topN < 1) refuse("top must be at least 1");
  if (sizes < 1) refuse("sizes must be at least 1");
  // The limit leaves room for the extra 1 in numTrans below: at most INT_MAX - 1 baskets give at
  // most INT_MAX.
  if (baskets.size() >= static_cast<std::size_t>(INT_MAX)) refuse("too many baskets");
  Baskets held;
  int numItems = 0;
  for (const std::vector<int>& basket : baskets) {
    checkItems(basket);
    numItems = largestPlusOne(basket, numItems);
    held.add(basket);
  }
  // Covers both an empty list and a list of empty baskets: there is nothing to mine, and the
  // result still has one empty list per size.
  if (numItems == 0) return std::vector<std::vector<CountedItemset>>(sizes);
  std::lock_guard<std::mutex> lock(coreLock());
  MinerParams params;
  params.config.N = topN;
  params.config.expectedK = sizes;
  params.config.numItem = numItems;
  // One above the baskets: no support reaches it, so every itemset is listable.
  params.config.numTrans = held.size() + 1;
  // The source is given the address of held, which therefore has to outlive the mine call.
  params.source = TransactionSource::heldIn({&held});
  params.topN = topN;
  params.sizes = sizes;
  std::vector<int> counts;
  const SizeResults result = mine(params, counts);
  return countedOf(result, counts, sizes);
}

std::string invalidOptions(const StreamOptions& o) {
  if (o.top < 1) return "top must be at least 1";
  if (o.sizes < 1) return "sizes must be at least 1";
  if (o.bucketSize < 1) return "bucket size must be at least 1";
  if (o.window < 1) return "window must be at least 1";
  if (o.items < 0) return "items must be at least 0";
  // Tested as a float because runParamsOf narrows it the same way: 1e-60 is positive as a double
  // but becomes 0 here and is refused. The negated comparison also refuses NaN.
  const float epsilon = static_cast<float>(o.epsilon);
  if (!(epsilon > 0) || !std::isfinite(epsilon)) {
    return "epsilon must be positive and within the range of the program's numbers";
  }
  // Multiplied as long long so that the product itself can't overflow: 100000 times 100000 gives
  // 10000000000, which is then refused.
  if (static_cast<long long>(o.bucketSize) * o.window > INT_MAX) {
    return "bucket size times window exceeds 2147483647";
  }
  return "";
}

struct StreamMiner::State {
  StreamOptions options;
  std::vector<double> weights;
  // The window's module state between calls, swapped into the globals for each call.
  Window window;
  EntryCounts entries;
  EntryCounts floors;
  std::vector<int> thresholds;
  std::unique_ptr<StreamSteps> steps;
  Baskets filling;  // the bucket being filled
  int itemCount = 0;
  bool finished = false;
  std::vector<int> counts;

  // Runs body with the lock held, the options as the run parameters and this stream's window in
  // the module globals; everything is put back on every path.
  template <typename Body>
  auto inScope(Body body) {
    std::lock_guard<std::mutex> lock(coreLock());
    // Built from the current itemCount on each call, so a caller has to raise the count for new
    // baskets before mining them.
    StreamScope scope(runParamsOf(options, itemCount), nullptr, nullptr);
    struct Swapped {
      State& state;
      // The same swap installs this stream's state and takes it back out. Being declared last, the
      // object is destroyed first, so the globals are restored while the scope and the lock still
      // exist, also when body throws.
      explicit Swapped(State& s) : state(s) { swap(); }
      ~Swapped() { swap(); }
      void swap() {
        state.window.swap(windowResults);
        state.entries.swap(noOfEntry);
        state.floors.swap(windowFloors);
        state.thresholds.swap(lastBucketThresholds);
      }
    } swapped(*this);
    return body(scope);
  }

  // The bucket may be shorter than bucketSize when finish passes the remainder.
  void mineBucket(const Baskets& bucket) {
    inScope([&](StreamScope&) {
      steps->addBucket(bucket, counts);
      return 0;
    });
  }

  BucketAnswer answer();
};

StreamMiner::StreamMiner(const StreamOptions& options) : state_(std::make_unique<State>()) {
  const std::string invalid = invalidOptions(options);
  // Options are refused before they are stored or any window is built from them.
  if (!invalid.empty()) refuse(invalid);
  state_->options = options;
  state_->weights.assign(static_cast<std::size_t>(options.sizes), 1.0);
  // Built in scope so that module state set up by the construction is swapped into this stream
  // rather than left in the globals.
  state_->inScope([&](StreamScope&) {
    state_->steps = std::make_unique<StreamSteps>(options.window, options.bucketSize, options.top,
                                                  options.sizes, state_->weights, options.exact);
    return 0;
  });
}

StreamMiner::~StreamMiner() = default;

bool StreamMiner::push(const std::vector<int>& basket) {
  if (state_->finished) throw std::logic_error("the stream has ended");
  // Checked before anything changes, so a refused basket leaves the stream as it was.
  checkItems(basket, state_->options.items);
  state_->itemCount = largestPlusOne(basket, state_->itemCount);
  state_->filling.add(basket);
  if (state_->filling.size() < state_->options.bucketSize) return false;
  state_->mineBucket(state_->filling);
  state_->filling.clear();
  return true;
}

void StreamMiner::pushBucket(const std::vector<std::vector<int>>& bucket) {
  if (state_->finished) throw std::logic_error("the stream has ended");
  // Mixing in pending baskets would shift the bucket boundaries, so whole buckets are accepted
  // only at a boundary.
  if (!state_->filling.empty()) refuse("baskets are pending: a bucket starts after a full one");
  if (bucket.size() != static_cast<std::size_t>(state_->options.bucketSize)) {
    refuse("a bucket holds " + std::to_string(state_->options.bucketSize) + " baskets, not " +
           std::to_string(bucket.size()));
  }
  // A separate pass over all baskets: a bad item in the last one is found before the first is
  // added, and filling stays empty.
  for (const std::vector<int>& basket : bucket) checkItems(basket, state_->options.items);
  for (const std::vector<int>& basket : bucket) {
    state_->itemCount = largestPlusOne(basket, state_->itemCount);
    state_->filling.add(basket);
  }
  state_->mineBucket(state_->filling);
  state_->filling.clear();
}

bool StreamMiner::finish() {
  if (state_->finished) return false;
  // Set even when nothing is pending, so the stream ends either way and a second call returns
  // false. answer() does not look at it and still works afterwards.
  state_->finished = true;
  if (state_->filling.empty()) return false;
  state_->mineBucket(state_->filling);
  state_->filling.clear();
  return true;
}

BucketAnswer StreamMiner::answer() {
  if (state_->steps->buckets() == 0) throw std::logic_error("no bucket has been mined yet");
  return state_->answer();
}

BucketAnswer StreamMiner::State::answer() {
  return inScope([&](StreamScope& scope) {
    const int sizes = options.sizes;
    const int k = options.top;
    BucketAnswer result;
    result.bucket = steps->buckets() - 1;
    // With 12 buckets mined and 10 in the window, the last bucket is 11 and the first is 2.
    result.windowFirst = steps->buckets() - steps->filled();
    result.baskets = steps->windowTransactions();
    result.records = steps->recordsHeld();
    std::vector<int> answerCounts;
    const Answer answer = steps->answer(answerCounts);
    std::vector<std::vector<CountedItemset>> exact;
    TransactionSource held;
    if (options.exact) {
      held = steps->windowSource();
      std::vector<int> exactCounts;
      // Calls mine directly within the scope already open; exactTopN would try to take the lock
      // this thread holds.
      const SizeResults top = mine(scope.minerParams(held, k, false), exactCounts);
      exact = countedOf(top, exactCounts, sizes);
    }
    // The answer's itemsets of every size recounted over the window's baskets in one pass.
    std::vector<std::vector<int>> answered;
    std::vector<int> supports;
    if (options.exact) {
      for (int s = 0; s < sizes; ++s) {
        for (const BoundedItemset& itemset : answer[s]) answered.push_back(itemset.items);
      }
      evaluate::SupportCounter counter(itemCount, answered);
      std::vector<int> items;
      for (const Baskets* part : held.parts) {
        for (int t = 0; t < part->size(); ++t) {
          items.assign(part->itemsOf(t), part->itemsOf(t) + part->lengthOf(t));
          counter.add(items);
        }
      }
      supports = counter.supports();
    }
    // Walks supports in the order the itemsets were flattened above, by size and then by answer
    // position. If size 1 has 2 itemsets and size 2 has 3, size 2 reads supports 2 to 4. Both
    // loops must keep the same order.
    std::size_t counted = 0;
    for (int s = 0; s < sizes; ++s) {
      SizeAnswer& size = result.sizes.emplace_back();
      size.size = s + 1;
      size.unlistedMax = steps->unlistedMax(s);
      size.kthLower = kthLowerOf(answer[s], k);
      for (const BoundedItemset& itemset : answer[s]) {
        AnswerItemset& out = size.itemsets.emplace_back();
        out.items = itemset.items;
        out.min = itemset.min;
        out.max = itemset.max;
      }
      // Without exact results the support, precision and recall fields keep their -1 defaults.
      if (!options.exact) continue;
      size.exactTop = exact[s];
      std::set<std::vector<int>> inExact;
      for (const CountedItemset& itemset : size.exactTop) inExact.insert(itemset.items);
      int both = 0;
      for (AnswerItemset& itemset : size.itemsets) {
        itemset.inExact = inExact.count(itemset.items) > 0;
        if (itemset.inExact) ++both;
        itemset.support = supports[counted++];
      }
      // An empty list would divide by zero, so its ratio stays -1. With 4 answered, 5 exact and 3
      // in both, precision is 0.75 and recall 0.6.
      if (!size.itemsets.empty()) {
        size.precision = static_cast<double>(both) / static_cast<double>(size.itemsets.size());
      }
      if (!size.exactTop.empty()) {
        size.recall = static_cast<double>(both) / static_cast<double>(size.exactTop.size());
      }
    }
    return result;
  });
}

int StreamMiner::buckets() const { return state_->steps->buckets(); }
int StreamMiner::pending() const { return state_->filling.size(); }
int StreamMiner::itemCount() const { return state_->itemCount; }
const StreamOptions& StreamMiner::options() const { return state_->options; }

}  // namespace varnel::stream
