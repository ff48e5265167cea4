// The miners on baskets in memory: the stream's answers against varnel_track's over the same
// stream, bucket by bucket, in both settings; completeness and the exact top N against counts of
// every itemset; the ways in and the refusals.
#include "stream_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"
#include "track.h"
#include "varnel.h"

namespace varnel::stream {
namespace {

using testing::dataPath;
using testing::readFile;
using Baskets2 = std::vector<std::vector<int>>;

// Reads one basket per line, a length followed by its items: "3 1 2 5" gives {1, 2, 5}. The length
// is not checked against the items, which are read up to the end of the line.
Baskets2 parse(const std::string& text) {
  Baskets2 baskets;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int length = 0;
    // A blank line adds no basket, whereas a line "0" adds an empty one, which still counts
    // towards a bucket.
    if (!(words >> length)) continue;
    std::vector<int>& basket = baskets.emplace_back();
    for (int item; words >> item;) basket.push_back(item);
  }
  return baskets;
}

// Every itemset of sizes 1 .. sizes of baskets with its support, per size.
std::vector<std::map<std::vector<int>, int>> countAll(const Baskets2& baskets, int sizes) {
  std::vector<std::map<std::vector<int>, int>> counts(sizes);
  // The basket is copied because it is sorted and stripped of repeats in place; the caller's
  // baskets keep their order and repeats.
  for (std::vector<int> basket : baskets) {
    std::sort(basket.begin(), basket.end());
    // An item repeated in a basket counts once, so support is the number of baskets that hold the
    // itemset. Unique removes only neighbours, hence the sort before it.
    basket.erase(std::unique(basket.begin(), basket.end()), basket.end());
    std::vector<int> chosen;
    // Subsets of at most sizes items, in increasing order of their items.
    auto grow = [&](auto& self, std::size_t from) -> void {
      // Depth-first: each step counts the chosen set, then extends it with later items only, so a
      // set is reached once. For {1, 2, 3} and sizes 2 the order is 1, 12, 13, 2, 23, 3.
      for (std::size_t k = from; k < basket.size(); ++k) {
        chosen.push_back(basket[k]);
        ++counts[chosen.size() - 1][chosen];
        if (static_cast<int>(chosen.size()) < sizes) self(self, k + 1);
        // Undoes the push of this step, so that the next item extends the same prefix.
        chosen.pop_back();
      }
    };
    // The lambda is handed to itself because it cannot name itself in its own body.
    grow(grow, 0);
  }
  return counts;
}

// The true top k of one size with ties, as (items, support), supports descending, then items.
std::vector<CountedItemset> topOf(const std::map<std::vector<int>, int>& counts, int k) {
  std::vector<CountedItemset> all;
  for (const auto& [items, support] : counts) all.push_back({items, support});
  // The map yields the itemsets in ascending order of their items, and a stable sort keeps that
  // order among equal supports.
  std::stable_sort(all.begin(), all.end(), [](const CountedItemset& a, const CountedItemset& b) {
    return a.support > b.support;
  });
  if (static_cast<int>(all.size()) > k) {
    // The support at place k is the cut, and ties with it stay: supports 9, 7, 7, 5 with k = 2
    // give a cut of 7 and keep three. k must be at least 1.
    const int nth = all[k - 1].support;
    all.erase(std::find_if(all.begin(), all.end(),
                           [nth](const CountedItemset& e) { return e.support < nth; }),
              all.end());
  }
  return all;
}

// One stream and how it is cut: bucketSize counts baskets, window counts buckets, and buckets is
// how many are compared with the tracker.
struct SliceCase {
  const char* file;
  int items;  // numItem of the original file
  int bucketSize;
  int window;
  int buckets;
};
const SliceCase kSlices[] = {
    {"slices/mushroom.txt", 119, 20, 3, 6},
    {"slices/chess.txt", 75, 30, 2, 4},
    {"slices/T10I4D100K.txt", 870, 100, 4, 10},
    {"slices/retail.txt", 16470, 200, 2, 5},
};

class StreamCoreTest : public testing::TempDirTest {};

// (size, items, min, max) of every answer itemset, sorted.
using Row = std::tuple<int, std::vector<int>, int, int>;

// The tracker reads its settings and the stream from files, the miner gets the same ones through
// StreamOptions. A setting changed on one side must be changed on the other, or the rows compare
// different runs.
TEST_F(StreamCoreTest, AnswersAreTracksBucketByBucketInBothSettings) {
  for (const SliceCase& c : kSlices) {
    for (const bool legacySetting : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (legacySetting ? ", legacy" : ", sound"));
      const std::string text = readFile(dataPath(c.file));
      testing::writeFile("data.txt", text);
      const int k = 5;
      const int sizes = 3;
      testing::writeFile("configSample.txt",
                         std::to_string(k) + " " + std::to_string(sizes) + " 0.01 " +
                             std::to_string(c.items) + " 2000000000 0.5\n" +
                             "data.txt tree.txt out.txt\n" + std::to_string(c.window) + " " +
                             std::to_string(c.bucketSize) + " " + std::to_string(c.buckets - 1) +
                             "\n0.5" + (legacySetting ? " legacy\n" : "\n"));
      std::vector<std::vector<Row>> tracked;
      std::vector<int> records;
      // The callback collects one entry per bucket in stream order, so index q below is the bucket
      // number in both tracked and records.
      track::trackStream(readRunParams("configSample.txt"), "data.txt", 1,
                         [&](const track::BucketFigures& figures) {
                           std::vector<Row>& rows = tracked.emplace_back();
                           for (const evaluate::AnswerRow& row : figures.evaluation.rows) {
                             rows.emplace_back(row.size, row.items, row.min, row.max);
                           }
                           // Both sides are sorted before the comparison, so only the content of
                           // the answers counts here, not the order in which they list it.
                           std::sort(rows.begin(), rows.end());
                           records.push_back(figures.records);
                         });
      // Fatal, because tracked[q] and records[q] are indexed below up to c.buckets - 1.
      ASSERT_EQ(static_cast<int>(tracked.size()), c.buckets);

      StreamOptions options;
      options.top = k;
      options.sizes = sizes;
      options.bucketSize = c.bucketSize;
      options.window = c.window;
      options.legacy = legacySetting;
      options.items = c.items;
      StreamMiner miner(options);
      const Baskets2 baskets = parse(text);
      int q = 0;
      for (const std::vector<int>& basket : baskets) {
        // push returns true only for the basket that fills a bucket, and only then is there a new
        // answer to compare.
        if (!miner.push(basket)) continue;
        ASSERT_LT(q, c.buckets);
        const BucketAnswer answer = miner.answer();
        EXPECT_EQ(answer.bucket, q);
        // The window is shorter while the stream starts: with a window of 3, bucket 1 starts at
        // bucket 0 and bucket 4 at bucket 2.
        EXPECT_EQ(answer.windowFirst, std::max(0, q + 1 - c.window));
        EXPECT_EQ(answer.records, records[q]) << "bucket " << q;
        std::vector<Row> rows;
        for (const SizeAnswer& size : answer.sizes) {
          for (const AnswerItemset& itemset : size.itemsets) {
            rows.emplace_back(size.size, itemset.items, itemset.min, itemset.max);
          }
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, tracked[q]) << "bucket " << q;
        if (++q == c.buckets) break;
      }
      // The loop also ends when the slice runs out of baskets; this catches a slice too short for
      // the buckets asked for.
      EXPECT_EQ(q, c.buckets);
    }
  }
}

// With sound bounds, whenever an answer says it is complete, every true top-K itemset of its
// window (ties included) is in it; with exact, its exact top K, supports, precision and recall
// are those of a count of every itemset of the window.
TEST_F(StreamCoreTest, CompleteAnswersMissNoTopItemsetAndExactFiguresAreCounts) {
  int completeSeen = 0;
  int incompleteSeen = 0;
  for (const SliceCase& c : kSlices) {
    SCOPED_TRACE(c.file);
    const Baskets2 baskets = parse(readFile(dataPath(c.file)));
    StreamOptions options;
    options.top = 4;
    options.sizes = 3;
    options.bucketSize = c.bucketSize;
    options.window = c.window;
    options.exact = true;
    StreamMiner miner(options);
    for (std::size_t t = 0; t < baskets.size(); ++t) {
      if (!miner.push(baskets[t])) continue;
      const BucketAnswer answer = miner.answer();
      // The window is the last answer.baskets baskets, the one just pushed included. For buckets
      // of 20 and a window of 3, t = 99 gives baskets 40 to 99.
      const Baskets2 window(baskets.begin() + static_cast<long>(t + 1) - answer.baskets,
                            baskets.begin() + static_cast<long>(t + 1));
      const auto counts = countAll(window, options.sizes);
      for (const SizeAnswer& size : answer.sizes) {
        SCOPED_TRACE("bucket " + std::to_string(answer.bucket) + ", size " +
                     std::to_string(size.size));
        // The brute-force counts are stored from index 0 for size 1, so size s is found at s - 1.
        const std::vector<CountedItemset> top = topOf(counts[size.size - 1], options.top);
        std::set<std::vector<int>> answered;
        int both = 0;
        for (const AnswerItemset& itemset : size.itemsets) {
          answered.insert(itemset.items);
          const auto counted = counts[size.size - 1].find(itemset.items);
          // countAll holds only itemsets that occur, so an answered one it does not know has
          // support 0 in this window.
          EXPECT_EQ(itemset.support, counted == counts[size.size - 1].end() ? 0 : counted->second);
          // The answer's min and max must enclose the true support; this is what sound bounds
          // mean, and legacy is left at its default for it.
          EXPECT_LE(itemset.min, itemset.support);
          EXPECT_GE(itemset.max, itemset.support);
          if (itemset.inExact) ++both;
        }
        // Compared first and fatally, since the loop below indexes exactTop by the places of top.
        ASSERT_EQ(size.exactTop.size(), top.size());
        for (std::size_t e = 0; e < top.size(); ++e) {
          EXPECT_EQ(size.exactTop[e].support, top[e].support);
        }
        // Precision divides by the number answered and recall by the number of true top itemsets,
        // so each is checked only where its divisor is not 0.
        if (!size.itemsets.empty()) {
          EXPECT_DOUBLE_EQ(size.precision,
                           static_cast<double>(both) / static_cast<double>(size.itemsets.size()));
        }
        if (!top.empty()) {
          EXPECT_DOUBLE_EQ(size.recall,
                           static_cast<double>(both) / static_cast<double>(top.size()));
        }
        // No itemset outside every window bucket's list can have more than unlistedMax.
        if (size.complete()) {
          ++completeSeen;
          // top includes the ties at the last place, so a complete answer must hold those too,
          // even when that makes more than options.top itemsets.
          for (const CountedItemset& itemset : top) EXPECT_EQ(answered.count(itemset.items), 1u);
        } else {
          ++incompleteSeen;
        }
      }
    }
  }
  // Both outcomes occur on the slices, so the check above is not vacuous.
  EXPECT_GT(completeSeen, 0);
  EXPECT_GT(incompleteSeen, 0);
}

// Feeds the same baskets singly to one miner and as whole buckets to the other, then checks how a
// stream ends with a partly filled bucket.
TEST_F(StreamCoreTest, OneBasketOrOneBucketAtATimeAndAShortLastBucket) {
  const Baskets2 baskets = parse(readFile(dataPath("slices/chess.txt")));
  StreamOptions options;
  options.top = 3;
  options.sizes = 2;
  options.bucketSize = 25;
  options.window = 2;
  StreamMiner byBasket(options);
  StreamMiner byBucket(options);
  auto rows = [](const BucketAnswer& answer) {
    std::vector<Row> out;
    for (const SizeAnswer& size : answer.sizes) {
      for (const AnswerItemset& itemset : size.itemsets) {
        out.emplace_back(size.size, itemset.items, itemset.min, itemset.max);
      }
    }
    return out;
  };
  // Takes full buckets only: b runs over 0, 25, 50 and 75, as 100 + 25 exceeds the 120 baskets.
  for (std::size_t b = 0; b + 25 <= baskets.size(); b += 25) {
    bool mined = false;
    // mined keeps the result of the last push alone, the one that fills the bucket.
    for (std::size_t t = b; t < b + 25; ++t) mined = byBasket.push(baskets[t]);
    EXPECT_TRUE(mined);
    byBucket.pushBucket(Baskets2(baskets.begin() + static_cast<long>(b),
                                 baskets.begin() + static_cast<long>(b + 25)));
    // These rows are not sorted, so the two ways in must also list their itemsets in the same
    // order.
    EXPECT_EQ(rows(byBasket.answer()), rows(byBucket.answer()));
  }
  // 120 baskets: four full buckets and 20 pending, mined as a short fifth bucket on finish.
  for (std::size_t t = 100; t < baskets.size(); ++t) EXPECT_FALSE(byBasket.push(baskets[t]));
  EXPECT_EQ(byBasket.pending(), 20);
  EXPECT_TRUE(byBasket.finish());
  const BucketAnswer last = byBasket.answer();
  EXPECT_EQ(last.bucket, 4);
  // The window of two buckets holds the full bucket 3 and the short bucket 4: 25 + 20 = 45
  // baskets.
  EXPECT_EQ(last.baskets, 45);
  // Finishing again mines nothing and returns false, but a push after the end is an error in the
  // order of calls and throws.
  EXPECT_FALSE(byBasket.finish());
  EXPECT_THROW(byBasket.push({1}), std::logic_error);
  EXPECT_FALSE(byBucket.finish());  // nothing pending: no bucket more
}

// Each miner keeps its own window: two streams stepped in turn give what each gives alone.
TEST_F(StreamCoreTest, StreamsSteppedInTurnKeepTheirOwnWindows) {
  const Baskets2 chess = parse(readFile(dataPath("slices/chess.txt")));
  const Baskets2 mushroom = parse(readFile(dataPath("slices/mushroom.txt")));
  StreamOptions a;
  a.top = 3;
  a.sizes = 3;
  a.bucketSize = 20;
  a.window = 2;
  // The second miner differs in legacy and exact too, so a setting shared between miners would
  // show as well as a shared window.
  StreamOptions b = a;
  b.legacy = true;
  b.exact = true;
  // Steps one basket and writes the answer as text, empty while the bucket is still filling. With
  // unlistedMax and both bounds in it, equal text means equal figures, not just equal itemsets.
  auto answers = [](StreamMiner& miner, const Baskets2& baskets, std::size_t t) {
    std::string text;
    if (!miner.push(baskets[t])) return text;
    for (const SizeAnswer& size : miner.answer().sizes) {
      text += std::to_string(size.unlistedMax) + ":";
      for (const AnswerItemset& itemset : size.itemsets) {
        for (int item : itemset.items) text += std::to_string(item) + " ";
        text += std::to_string(itemset.min) + "-" + std::to_string(itemset.max) + ",";
      }
    }
    return text + "\n";
  };
  std::string aloneA, aloneB, inTurnA, inTurnB;
  {
    StreamMiner first(a);
    for (std::size_t t = 0; t < chess.size(); ++t) aloneA += answers(first, chess, t);
    StreamMiner second(b);
    for (std::size_t t = 0; t < mushroom.size(); ++t) aloneB += answers(second, mushroom, t);
  }
  StreamMiner first(a);
  StreamMiner second(b);
  // The chess count drives both streams, so the two slices must be equally long: a shorter
  // mushroom slice would be indexed past its end, and a longer one could lose its last answers.
  for (std::size_t t = 0; t < chess.size(); ++t) {
    inTurnA += answers(first, chess, t);
    inTurnB += answers(second, mushroom, t);
  }
  EXPECT_EQ(inTurnA, aloneA);
  EXPECT_EQ(inTurnB, aloneB);
}

TEST_F(StreamCoreTest, ExactTopNIsTheCountsTopN) {
  // The seed is fixed and the standard defines this generator's output, so the baskets are the
  // same in each run.
  std::mt19937 random(11);
  for (const int topN : {1, 3, 8}) {
    Baskets2 baskets(60);
    for (std::vector<int>& basket : baskets) {
      // Draws 0 to 6 items, so empty baskets are among the input.
      for (int k = static_cast<int>(random() % 7); k > 0; --k) {
        basket.push_back(static_cast<int>(random() % 9) * 3);  // items 0, 3, .. 24; repeats too
      }
    }
    const auto result = exactTopN(baskets, topN, 3);
    const auto counts = countAll(baskets, 3);
    ASSERT_EQ(result.size(), 3u);
    for (int s = 0; s < 3; ++s) {
      std::vector<CountedItemset> expected = topOf(counts[s], topN);
      ASSERT_EQ(result[s].size(), expected.size()) << "top " << topN << ", size " << s + 1;
      for (std::size_t e = 0; e < expected.size(); ++e) {
        // Items are compared place by place, so exactTopN must order ties as topOf does, by
        // ascending items, and keep those tied at the last place.
        EXPECT_EQ(result[s][e].items, expected[e].items);
        EXPECT_EQ(result[s][e].support, expected[e].support);
      }
    }
  }
  // Without a single item there is still one list per size, each empty.
  EXPECT_EQ(exactTopN({{}, {}}, 2, 2), std::vector<std::vector<CountedItemset>>(2));
}

TEST_F(StreamCoreTest, RefusesWhatTheMethodCannotWorkWith) {
  // The options are filled by position: top, sizes, bucket size and window first, epsilon sixth.
  // Reordering the fields of StreamOptions would silently change what these cases test. In the
  // last one the product is 10000000000, which does not fit a 32-bit int.
  const std::pair<StreamOptions, std::string> cases[] = {
      {{0, 3, 10, 2}, "top must be at least 1"},
      {{2, 0, 10, 2}, "sizes must be at least 1"},
      {{2, 3, 0, 2}, "bucket size must be at least 1"},
      {{2, 3, 10, 0}, "window must be at least 1"},
      {{2, 3, 10, 2, false, 0.0},
       "epsilon must be positive and within the range of the program's "
       "numbers"},
      {{2, 3, 10, 2, false, 1e300},
       "epsilon must be positive and within the range of the "
       "program's numbers"},
      {{2, 3, 100000, 100000}, "bucket size times window exceeds 2147483647"},
  };
  // Both ways of refusing must agree: invalidOptions returns the message, and the constructor
  // throws it as the text of its exception.
  for (const auto& [options, line] : cases) {
    EXPECT_EQ(invalidOptions(options), line);
    try {
      StreamMiner miner(options);
      // Reached only if the constructor accepted the options.
      ADD_FAILURE() << line;
    } catch (const std::invalid_argument& refused) {
      EXPECT_EQ(refused.what(), line);
    }
  }
  StreamOptions options;
  // Five items means the numbers 0 to 4, so 5 is the first one refused.
  options.items = 5;
  StreamMiner miner(options);
  EXPECT_THROW(miner.push({1, -2}), std::invalid_argument);
  EXPECT_THROW(miner.push({5}), std::invalid_argument);
  // No bucket has been mined, as both pushes above threw, so there is no answer to give.
  EXPECT_THROW(miner.answer(), std::logic_error);
  // Item 1 is within range here, so what is refused is the bucket of a single basket, not its
  // content.
  EXPECT_THROW(miner.pushBucket({{1}}), std::invalid_argument);
  EXPECT_THROW(exactTopN({{-1}}, 1, 1), std::invalid_argument);
  // INT_MAX is not negative and is still refused, so the largest item accepted lies below it.
  EXPECT_THROW(exactTopN({{INT_MAX}}, 1, 1), std::invalid_argument);
  EXPECT_THROW(exactTopN({{1}}, 0, 1), std::invalid_argument);
}

}  // namespace
}  // namespace varnel::stream
