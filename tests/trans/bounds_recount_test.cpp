// Whole stream runs checked against a recount of their window: the support of every answer
// itemset, counted over the transactions of the buckets the window holds at the end, lies within
// the answer's min .. max. The runs go through the pipeline in process, on generated streams and
// on the slices of the public benchmark files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basket_generator.h"
#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::CapturedStdout;
using testing::dataPath;
using testing::writeFile;
using Transactions = std::vector<std::vector<int>>;

// Above every support a bucket can hold: the miner leaves out an itemset of two or more items
// whose support reaches numTrans, and the bounds are not meant to cover it.
constexpr int kNumTrans = 1000000;

// Where a run's transactions come from.
struct Source {
  enum Kind { kGenerated, kIndependent, kSlice };
  Kind kind = kGenerated;
  int items = 0;                      // numItem of the run
  generate::BasketParameters basket;  // kGenerated; its transaction count is the run's
  int permille = 0;  // kIndependent: each item is in a transaction with this chance
  std::string file;  // kSlice: file under tests/data
};

Source generated(int items, double averageLength, double averagePattern, int patterns,
                 std::uint64_t seed) {
  Source s;
  s.items = items;
  s.basket.items = items;
  s.basket.averageLength = averageLength;
  s.basket.averagePattern = averagePattern;
  s.basket.patterns = patterns;
  s.basket.seed = seed;
  return s;
}

// Items drawn independently of each other: few items make many itemsets of equal support.
Source independent(int items, int permille) {
  Source s;
  s.kind = Source::kIndependent;
  s.items = items;
  s.permille = permille;
  return s;
}

Source slice(const char* file, int numItemOfOriginal) {
  Source s;
  s.kind = Source::kSlice;
  s.items = numItemOfOriginal;
  s.file = std::string("slices/") + file;
  return s;
}

// The transactions of a recorded run under tests/data (its data.txt), some listing an item twice.
Source recorded(const char* run, int numItem) {
  Source s;
  s.kind = Source::kSlice;
  s.items = numItem;
  s.file = std::string(run) + "/data.txt";
  return s;
}

Transactions transactionsOf(const Source& source, int count) {
  Transactions out;
  switch (source.kind) {
    case Source::kGenerated: {
      generate::BasketParameters p = source.basket;
      p.transactions = count;
      out = generate::generateBaskets(p);
      break;
    }
    case Source::kIndependent: {
      std::mt19937 rng(static_cast<std::uint32_t>(source.items * 1000 + source.permille));
      out.resize(count);
      for (std::vector<int>& t : out) {
        for (int item = 0; item < source.items; ++item) {
          if (static_cast<int>(rng() % 1000) < source.permille) t.push_back(item);
        }
      }
      break;
    }
    case Source::kSlice: {
      std::ifstream in(dataPath(source.file));
      EXPECT_TRUE(in.good()) << source.file;
      int length = 0;
      while (static_cast<int>(out.size()) < count && in >> length) {
        std::vector<int> t(length);
        for (int& item : t) in >> item;
        out.push_back(std::move(t));
      }
      EXPECT_EQ(static_cast<int>(out.size()), count) << source.file << " is too short";
      break;
    }
  }
  return out;
}

std::string transactionFile(const Transactions& transactions) {
  std::ostringstream text;
  for (const std::vector<int>& t : transactions) {
    text << t.size();
    for (int item : t) text << ' ' << item;
    text << '\n';
  }
  return text.str();
}

struct RecountCase {
  const char* name;
  Source source;
  int topK;
  int expectedK;
  int noOfBucket;
  int bucketSize;
  int curBucketNo;
  const char* epsilon;
};
void PrintTo(const RecountCase& c, std::ostream* os) { *os << c.name; }

// debug.txt and count.txt open for the pipeline, closed however the run ends.
class ReportFiles {
 public:
  ReportFiles() {
    debugFilePtr = std::fopen("debug.txt", "w");
    countFilePtr = std::fopen("count.txt", "w");
  }
  ~ReportFiles() {
    for (FILE** stream : {&debugFilePtr, &countFilePtr}) {
      if (*stream != nullptr) std::fclose(*stream);
      *stream = nullptr;
    }
  }
  bool open() const { return debugFilePtr != nullptr && countFilePtr != nullptr; }
};

// An answer itemset whose recounted support lies outside its bounds.
struct OutOfBounds {
  int size;
  BoundedItemset answer;
  int support;
};
std::ostream& operator<<(std::ostream& os, const OutOfBounds& v) {
  os << "size " << v.size << " {";
  for (int item : v.answer.items) os << ' ' << item;
  return os << " }: support " << v.support << ", bounds " << v.answer.min << " .. " << v.answer.max;
}

struct Recount {
  Answer answer;
  int answers = 0;  // answer itemsets of every size
  std::vector<OutOfBounds> outOfBounds;
};

class BoundsRecountTest : public testing::TempDirTest {
 protected:
  // Runs the configuration of c (the word legacy after epsilon when legacySetting) on its
  // transactions as the program does, and returns the answer.
  Answer run(const RecountCase& c, const Transactions& transactions, bool legacySetting) {
    writeFile("data.txt", transactionFile(transactions));
    writeFile("configSample.txt",
              std::to_string(c.topK) + " " + std::to_string(c.expectedK) + " 0.01 " +
                  std::to_string(c.source.items) + " " + std::to_string(kNumTrans) +
                  " 0.5\ndata.txt tree.txt out.txt\n" + std::to_string(c.noOfBucket) + " " +
                  std::to_string(c.bucketSize) + " " + std::to_string(c.curBucketNo) + "\n" +
                  c.epsilon + (legacySetting ? " legacy\n" : "\n"));
    varnel_input("configSample.txt");
    EXPECT_EQ(varnel::legacy, legacySetting);
    ReportFiles reports;
    EXPECT_TRUE(reports.open());
    std::vector<double> weights(expectedK, 1.0);
    std::vector<int> counts(expectedK, 0);
    CapturedStdout quiet;
    Answer answer = processData("configSample.txt", noOfTrans, noOfItem, noOfBucket, bucketSize,
                                curBucketNo, topK, expectedK, weights, counts);
    EXPECT_EQ(static_cast<int>(answer.size()), c.expectedK);
    for (std::size_t s = 0; s < answer.size(); ++s) {
      EXPECT_EQ(static_cast<int>(answer[s].size()), counts[s]) << "size " << s;
    }
    return answer;
  }

  // Runs c and recounts every answer over the window's transactions.
  Recount recount(const RecountCase& c, bool legacySetting) {
    const Transactions all = transactionsOf(c.source, (c.curBucketNo + 1) * c.bucketSize);
    Recount result;
    result.answer = run(c, all, legacySetting);
    const Answer& answer = result.answer;
    // The window ends with the last noOfBucket buckets of 0 .. curBucketNo.
    const int firstBucket = std::max(0, c.curBucketNo - c.noOfBucket + 1);
    Transactions window(all.begin() + firstBucket * c.bucketSize, all.end());
    // A transaction is the set of its items, as the sound run reads it: holding the itemset is
    // what the miners count.
    for (std::vector<int>& t : window) {
      std::sort(t.begin(), t.end());
      t.erase(std::unique(t.begin(), t.end()), t.end());
    }

    for (int s = 0; s < static_cast<int>(answer.size()); ++s) {
      for (const BoundedItemset& a : answer[s]) {
        ++result.answers;
        EXPECT_EQ(a.length, s + 1);
        EXPECT_EQ(static_cast<int>(a.items.size()), s + 1);
        EXPECT_TRUE(std::is_sorted(a.items.begin(), a.items.end()));
        int support = 0;
        for (const std::vector<int>& t : window) {
          if (std::includes(t.begin(), t.end(), a.items.begin(), a.items.end())) ++support;
        }
        if (support < a.min || support > a.max) result.outOfBounds.push_back({s, a, support});
      }
    }
    return result;
  }
};

// Sparse data, sizes up to four: where the older rules break bounds (see the legacy test below).
const RecountCase kSparseSizesUpToFour{"T10I4D100K", slice("T10I4D100K.txt", 870), 10, 4, 3, 250, 3,
                                       "0.5"};

class SoundBoundsTest : public BoundsRecountTest,
                        public ::testing::WithParamInterface<RecountCase> {};

TEST_P(SoundBoundsTest, EveryAnswerSupportLiesWithinItsBounds) {
  const Recount result = recount(GetParam(), false);
  EXPECT_GT(result.answers, 0) << "the run answered nothing to check";
  for (const OutOfBounds& v : result.outOfBounds) ADD_FAILURE() << v;
}

// name, source, topK, expectedK, noOfBucket, bucketSize, curBucketNo, epsilon
INSTANTIATE_TEST_SUITE_P(
    Generated, SoundBoundsTest,
    ::testing::Values(
        RecountCase{"Basic", generated(40, 8, 4, 20, 1), 10, 3, 3, 100, 5, "0.5"},
        RecountCase{"SmallBucketsWideWindow", generated(30, 6, 3, 15, 2), 8, 3, 4, 25, 9, "0.5"},
        RecountCase{"SmallEpsilon", generated(40, 8, 4, 20, 3), 10, 4, 3, 60, 6, "0.1"},
        RecountCase{"EpsilonOne", generated(40, 8, 4, 20, 4), 10, 4, 3, 60, 6, "1"},
        RecountCase{"TopOne", generated(25, 6, 3, 10, 5), 1, 3, 3, 50, 5, "0.5"},
        RecountCase{"TopKNearNumItem", generated(20, 7, 3, 10, 6), 18, 2, 2, 80, 4, "0.5"},
        RecountCase{"SizesUpToFour", generated(50, 10, 5, 30, 7), 6, 4, 2, 120, 4, "0.5"},
        RecountCase{"OnlyBucketZero", generated(30, 6, 3, 15, 9), 5, 3, 3, 80, 0, "0.5"},
        RecountCase{"WindowNotFilled", generated(30, 6, 3, 15, 10), 5, 3, 5, 50, 2, "0.5"},
        RecountCase{"TinyBuckets", generated(20, 5, 3, 10, 11), 4, 3, 3, 10, 11, "1"},
        RecountCase{"IndependentItemsTies", independent(10, 400), 5, 3, 3, 40, 6, "0.5"},
        RecountCase{"IndependentSparse", independent(60, 80), 8, 4, 4, 50, 8, "1"},
        RecountCase{"IndependentDense", independent(12, 700), 10, 4, 3, 30, 5, "0.1"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// name, source, topK, expectedK, noOfBucket, bucketSize, curBucketNo, epsilon
const RecountCase kChessSizesUpToFour{
    "ChessSizesUpToFour", slice("chess.txt", 75), 5, 4, 2, 40, 2, "1"};
const RecountCase kT10SmallBuckets{
    "T10I4D100KSmallBuckets", slice("T10I4D100K.txt", 870), 10, 3, 4, 100, 9, "1"};

// Small buckets of dense and sparse data.
const RecountCase kSlices[] = {
    {"Chess", slice("chess.txt", 75), 10, 3, 3, 20, 5, "0.5"},
    kChessSizesUpToFour,
    {"Mushroom", slice("mushroom.txt", 119), 10, 4, 3, 30, 3, "0.5"},
    {"Connect", slice("connect.txt", 129), 8, 3, 2, 25, 3, "0.1"},
    kSparseSizesUpToFour,
    kT10SmallBuckets,
    {"Retail", slice("retail.txt", 16470), 5, 3, 2, 250, 3, "1"},
    {"RetailSmallBuckets", slice("retail.txt", 16470), 10, 2, 4, 50, 19, "0.1"}};

INSTANTIATE_TEST_SUITE_P(Slices, SoundBoundsTest, ::testing::ValuesIn(kSlices),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Recorded runs whose transactions list items twice, with their own configurations.
INSTANTIATE_TEST_SUITE_P(
    RepeatedItems, SoundBoundsTest,
    ::testing::Values(RecountCase{"Basic", recorded("golden/basic", 20), 5, 3, 3, 100, 5, "0.5"},
                      RecountCase{"RepeatedItemsSet", recorded("golden/repeated_items_set", 12), 1,
                                  2, 2, 2, 1, "1"},
                      RecountCase{"RepeatsInBucket", recorded("recorded/repeats_in_bucket", 7), 4,
                                  3, 2, 11, 4, "0.5"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The answer against the plain bounds of the same window (the candidate tables, every missing
// row adding its miss bound): the subset caps only narrow it. It is the plain answer less some
// itemsets, in the same order, each with the same min and a max no larger, and it still holds
// every itemset of the exact top K over the window (ties included) that the plain answer held.
class SubsetCapsTest : public BoundsRecountTest,
                       public ::testing::WithParamInterface<RecountCase> {};

TEST_P(SubsetCapsTest, NarrowThePlainAnswerAndKeepItsExactTopItemsets) {
  const RecountCase& c = GetParam();
  const Recount result = recount(c, false);
  for (const OutOfBounds& v : result.outOfBounds) ADD_FAILURE() << v;
  const int filled = std::min(c.curBucketNo + 1, c.noOfBucket);
  std::vector<int> plainCounts;
  const Answer plain = testing::tableAnswer(windowResults, filled, noOfEntry, windowFloors, c.topK,
                                            c.expectedK, false, plainCounts);
  std::vector<int> exactCounts;
  SizeResults exact;
  {
    CapturedStdout quiet;
    exact = processZEPO("configSample.txt", (c.curBucketNo + 1 - filled) * c.bucketSize,
                        filled * c.bucketSize, c.topK, c.expectedK, exactCounts);
  }

  int narrowed = 0;  // plain answers left out or given a smaller max
  for (int s = 0; s < c.expectedK; ++s) {
    SCOPED_TRACE("size index " + std::to_string(s));
    const std::vector<BoundedItemset>& capped = result.answer[s];
    std::set<std::vector<int>> inPlain;
    std::size_t next = 0;
    for (const BoundedItemset& p : plain[s]) {
      inPlain.insert(p.items);
      if (next < capped.size() && capped[next].items == p.items) {
        EXPECT_EQ(capped[next].min, p.min);
        EXPECT_LE(capped[next].max, p.max);
        if (capped[next].max < p.max) ++narrowed;
        ++next;
      } else {
        ++narrowed;
      }
    }
    EXPECT_EQ(next, capped.size()) << "the answer holds an itemset the plain answer lacks";
    std::set<std::vector<int>> held;
    for (const BoundedItemset& a : capped) held.insert(a.items);
    for (int k = 0; k < exactCounts[s]; ++k) {
      std::vector<int> items = exact[s][k].items;
      std::sort(items.begin(), items.end());
      if (inPlain.count(items) != 0 && held.count(items) == 0) {
        ADD_FAILURE() << "exact top itemset of support " << exact[s][k].support << " lost";
      }
    }
  }
  EXPECT_GT(narrowed, 0) << "the caps changed nothing here";
}

// Small buckets where a bucket lacking an itemset often shows that a subset of it was rare there.
INSTANTIATE_TEST_SUITE_P(
    Slices, SubsetCapsTest,
    ::testing::Values(
        kChessSizesUpToFour, kT10SmallBuckets,
        RecountCase{"T10I4D100KTinyBuckets", slice("T10I4D100K.txt", 870), 10, 3, 4, 50, 19, "0.5"},
        RecountCase{"T10I4D100KSizesUpToFour", slice("T10I4D100K.txt", 870), 10, 4, 4, 100, 9,
                    "0.5"},
        RecountCase{"RetailTopFifty", slice("retail.txt", 16470), 50, 3, 4, 100, 9, "0.5"},
        RecountCase{"RetailTinyBuckets", slice("retail.txt", 16470), 10, 3, 4, 50, 19, "0.5"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The recount sees bounds that do not hold: the same run with the word legacy keeps the list
// limits, starting thresholds and miss bounds of the method as first described, and some of its
// answers have more support in the window than their max.
TEST_F(BoundsRecountTest, LegacyRunHasAnswersOutsideTheirBounds) {
  EXPECT_FALSE(recount(kSparseSizesUpToFour, true).outOfBounds.empty());
}

}  // namespace
}  // namespace varnel
