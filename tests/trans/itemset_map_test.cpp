// The flat itemset map, and the two merges built on it checked against the candidate tables they
// replace: the final answer (slot order of the records) and a later bucket's summary, over
// streams whose buckets end in long ties at support 1, with few slots so that slots fill up.
#include "itemset_map.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::CapturedStdout;
using testing::record;
using testing::writeFile;

TEST(ItemsetMapTest, FindsEveryItemsetAgainAfterTheIndexGrows) {
  ItemsetMap map;
  map.reset(0);  // far too small: the index grows several times
  std::vector<std::vector<int>> keys;
  for (int a = 0; a < 40; ++a) {
    keys.push_back({a});
    for (int b = a + 1; b < 40; b += 3) keys.push_back({a, b});
    // Longer than the items an entry holds in place: they go to the pool.
    if (a % 4 == 0) keys.push_back({a, a + 1, a + 2, a + 3, a + 5, a + 8});
  }
  keys.push_back({});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(map.findOrAdd(keys[i].data(), static_cast<int>(keys[i].size())), i);
  }
  ASSERT_EQ(map.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(map.findOrAdd(keys[i].data(), static_cast<int>(keys[i].size())), i);
    const ItemsetMap::Entry& e = map.entry(i);
    EXPECT_EQ(std::vector<int>(map.items(e), map.items(e) + e.length), keys[i]);
  }
  EXPECT_EQ(map.size(), keys.size());

  // A prefix of a key is another itemset.
  const int pair[] = {0, 1};
  EXPECT_NE(map.findOrAdd(pair, 1), map.findOrAdd(pair, 2));

  map.reset(4);
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.findOrAdd(keys[5].data(), static_cast<int>(keys[5].size())), 0u);
  EXPECT_EQ(map.entry(0).support, 0);
}

TEST(ItemsetMapTest, ARowCoversAnItemsetOnce) {
  ItemsetMap map;
  map.reset(8);
  const int items[] = {2, 7};
  map.addWindowRecord(items, 2, 5, 0, 10);
  map.addWindowRecord(items, 2, 3, 0, 10);  // a repeat within row 0
  map.addWindowRecord(items, 2, 4, 2, 6);
  const std::size_t e = map.addWindowRecord(items, 1, 9, 2, 6);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.entry(0).support, 12);
  EXPECT_EQ(map.entry(0).covered, 16);
  EXPECT_EQ(map.entry(0).lastRow, 2);
  EXPECT_EQ(map.entry(e).support, 9);
  EXPECT_EQ(map.entry(e).covered, 6);
}

// The K-th largest positive min of a merge: the map's positive supports and the largest values
// of the records kept out of it, equal values counted separately.
TEST(ItemsetMapTest, KthLargestMinCountsTheMapAndTheValuesOutsideIt) {
  struct Case {
    std::vector<int> supports;  // of the map's entries, in order
    std::vector<int> outside;   // offered to the heap of the K largest before the map
    int k;
    int kth;
    int f1;
  };
  const Case cases[] = {
      {{5, 0, 3, 3}, {}, 1, 5, 5},
      {{5, 0, 3, 3}, {}, 3, 3, 5},
      {{5, 0, 3, 3}, {}, 4, -1, 5},  // the 0 is not a positive min
      {{5, 0, 3, 3}, {7, 1, 4}, 2, 5, 7},
      {{5, 0, 3, 3}, {7, 1, 4}, 5, 3, 7},
      {{5, 0, 3, 3}, {7, 1, 4}, 6, 1, 7},
      {{5, 0, 3, 3}, {7, 1, 4}, 7, -1, 7},
      {{}, {2, 2}, 2, 2, 2},
      {{}, {}, 1, -1, 0},
      {{4}, {}, 0, -1, 4},  // K below 1: no K-th, f1 still set
  };
  for (const Case& c : cases) {
    ItemsetMap map;
    map.reset(c.supports.size());
    for (std::size_t i = 0; i < c.supports.size(); ++i) {
      const int items[] = {static_cast<int>(i)};
      map.entry(map.findOrAdd(items, 1)).support = c.supports[i];
    }
    std::vector<int> largest;
    for (int v : c.outside) offerLargest(largest, static_cast<std::size_t>(std::max(c.k, 1)), v);
    f1 = -1;
    EXPECT_EQ(kthLargestMinOf(map, largest, c.k), c.kth) << "K " << c.k;
    EXPECT_EQ(f1, c.f1) << "K " << c.k;
  }
}

// ---- The merges against the candidate tables ----

// Transactions of 1 to 6 items out of numItems, each item one of the first `hot` with chance
// hotPercent: many itemsets occur once (the exact lists end in long ties, as on a sparse file),
// and with a high hotPercent a few are in most transactions (the store-more step stops early,
// so the summaries end above support 1 and the miss bounds are positive).
std::string sparseStream(int transactions, int numItems, int hot, int hotPercent, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(1, 6);
  std::uniform_int_distribution<int> item(0, numItems - 1);
  std::string text;
  for (int t = 0; t < transactions; ++t) {
    std::vector<int> items;
    const int n = length(rng);
    while (static_cast<int>(items.size()) < n) {
      const int x = static_cast<int>(rng() % 100) < hotPercent ? item(rng) % hot : item(rng);
      if (std::find(items.begin(), items.end(), x) == items.end()) items.push_back(x);
    }
    text += std::to_string(n);
    for (int x : items) text += " " + std::to_string(x);
    text += "\n";
  }
  return text;
}

// The bucket run as the candidate tables did it.
SizeResults referenceNewBucket(int first, int last, Window window, int filled, int rows,
                               const EntryCounts& entries, const EntryCounts& floors, int k,
                               int sizes, const std::vector<double>& weights,
                               std::vector<int>& counts, std::vector<int>& bucketFloors,
                               int transPerBucket) {
  const int notFull = filled < rows ? 1 : 0;
  const int firstMerged = 1 - notFull;
  std::vector<CandidateTable> tables;
  for (int s = 0; s < sizes; ++s) tables.push_back(allocateHash(noOfSlot));
  for (int r = firstMerged; r < filled; ++r) {
    for (int s = 0; s < sizes; ++s) {
      for (int i = 0; i < entries[r][s]; ++i) {
        Itemset& rec = window[r][s][i];
        ans_addEntry(r, rec.items.data(), rec.length, rec.support, tables[s], noOfSlot);
      }
    }
  }
  std::vector<std::vector<int>> missBounds(sizes);
  for (int s = 0; s < sizes; ++s) {
    missBounds[s] = missBoundsOf(window, entries, static_cast<int>(window.size()), s, &floors);
    findMinMaxNew(tables[s], noOfSlot, filled, missBounds[s], notFull);
  }
  const int optimalRank = findOptimalRank(k, rows, weights[0], rows * transPerBucket);
  counts.assign(sizes, 0);
  FlatResults flat;
  processZEPOLists("configSample.txt", first, last - first + 1, optimalRank * 100, sizes, counts,
                   flat, RunKind::kBucket);
  bucketFloors = flat.floors;
  SizeResults exact = sizeResultsOf(flat);
  const std::vector<int> bucketCounts = counts;
  SizeResults summary(sizes);
  for (int s = 0; s < sizes; ++s) {
    int missSum = 0;
    int smallest = firstMerged < filled ? missBounds[s][firstMerged] : 0;
    for (int r = firstMerged; r < filled; ++r) {
      missSum += missBounds[s][r];
      smallest = std::min(smallest, missBounds[s][r]);
    }
    RankTable ranks(bucketCounts[s]);
    for (int j = 0; j < bucketCounts[s]; ++j) {
      Itemset& rec = exact[s][j];
      ranks[j] = ans_addEntryNew(filled, rec.items.data(), rec.length, rec.support, tables[s],
                                 noOfSlot, missSum, j);
    }
    const int kthMin = find_Kmin(tables[s], noOfSlot, k);
    if (kthMin == -1) {
      counts[s] = 0;
      if (!legacy && bucketCounts[s] > 0) summary[s].push_back(exact[s][0]);
      continue;
    }
    if (bucketCounts[s] == 0) continue;
    ItemsetArray records = getSatisfyResultNewMemoryConstraint(
        tables[s], kthMin, ranks, optimalRank, bucketCounts[s], counts[s]);
    int lastSupport = counts[s] > 0 ? records[counts[s] - 1].support : 0;
    doStoreMore(records, counts[s], k, weights[s], bucketCounts[s], smallest, missSum, lastSupport);
    records.resize(counts[s] == 0 && !legacy ? 1 : counts[s]);
    summary[s] = std::move(records);
  }
  return summary;
}

void expectSameRecords(const ItemsetArray& got, const ItemsetArray& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].length, want[i].length) << "record " << i;
    EXPECT_EQ(got[i].items, want[i].items) << "record " << i;
    EXPECT_EQ(got[i].support, want[i].support) << "record " << i;
  }
}

struct MergeCase {
  const char* name;
  int numItems;
  int bucketSize;
  int noOfBucket;
  int topK;
  int expectedK;
  int hot;
  int hotPercent;
  unsigned seed;
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeAgainstTablesTest : public testing::StreamTest,
                               public ::testing::WithParamInterface<MergeCase> {};

// Bucket after bucket, the summary of every size (records, supports, counts, f1) and the final
// answer (records in slot order, bounds) are the candidate tables', in both settings.
TEST_P(MergeAgainstTablesTest, SameSummariesAndAnswer) {
  const MergeCase& c = GetParam();
  const int buckets = 7;
  for (const bool legacySetting : {false, true}) {
    SCOPED_TRACE(legacySetting ? "legacy" : "sound");
    legacy = legacySetting;
    noOfSlot = 5;
    epsilon = 0.5;
    writeFile("configSample.txt", "2 " + std::to_string(c.expectedK) + " 0.1 " +
                                      std::to_string(c.numItems) + " 1000000 0\n" +
                                      "data.txt tree.txt out.txt\n2 91 2\n0.5\n");
    writeFile("data.txt",
              sparseStream(buckets * c.bucketSize, c.numItems, c.hot, c.hotPercent, c.seed));
    const std::vector<double> weights(c.expectedK, 1.0);
    windowResults.assign(c.noOfBucket, SizeResults(c.expectedK));
    noOfEntry.assign(c.noOfBucket, std::vector<int>(c.expectedK, 0));
    windowFloors.assign(c.noOfBucket, std::vector<int>(c.expectedK, 0));
    CapturedStdout capture;
    std::vector<int> counts;
    std::vector<int> floors;
    windowResults[0] = createNewBucket("configSample.txt", 0, c.bucketSize - 1, c.topK, c.expectedK,
                                       weights, windowResults, noOfEntry, 0, c.noOfBucket, counts,
                                       c.bucketSize, &floors, &windowFloors);
    noOfEntry[0] = counts;
    windowFloors[0] = floors;
    int filled = 1;
    for (int q = 1; q < buckets; ++q) {
      SCOPED_TRACE("bucket " + std::to_string(q));
      const int first = q * c.bucketSize;
      const int last = first + c.bucketSize - 1;
      std::vector<int> wantCounts;
      std::vector<int> wantFloors;
      const SizeResults want = referenceNewBucket(first, last, windowResults, filled, c.noOfBucket,
                                                  noOfEntry, windowFloors, c.topK, c.expectedK,
                                                  weights, wantCounts, wantFloors, c.bucketSize);
      const int wantF1 = f1;
      SizeResults got = findNewBucket("configSample.txt", first, last, windowResults, filled,
                                      c.noOfBucket, noOfEntry, c.topK, c.expectedK, weights, counts,
                                      c.bucketSize, &floors, &windowFloors);
      ASSERT_EQ(counts, wantCounts);
      EXPECT_EQ(floors, wantFloors);
      EXPECT_EQ(f1, wantF1);
      for (int s = 0; s < c.expectedK; ++s) expectSameRecords(got[s], want[s]);
      switchBucket(windowResults, filled, c.noOfBucket, got, counts, c.expectedK, noOfEntry,
                   &floors, &windowFloors);
      if (filled < c.noOfBucket) ++filled;
    }

    std::vector<int> wantCounts;
    const Answer want = testing::tableAnswer(windowResults, filled, noOfEntry, windowFloors, c.topK,
                                             c.expectedK, !legacy, wantCounts);
    const int wantF1 = f1;
    const Answer got =
        findItemset(windowResults, filled, noOfEntry, c.topK, c.expectedK, counts, &windowFloors);
    capture.take();
    ASSERT_EQ(counts, wantCounts);
    EXPECT_EQ(f1, wantF1);
    for (int s = 0; s < c.expectedK; ++s) {
      ASSERT_EQ(got[s].size(), want[s].size()) << "size " << s;
      for (std::size_t i = 0; i < got[s].size(); ++i) {
        EXPECT_EQ(got[s][i].items, want[s][i].items) << "size " << s << " record " << i;
        EXPECT_EQ(got[s][i].min, want[s][i].min) << "size " << s << " record " << i;
        EXPECT_EQ(got[s][i].max, want[s][i].max) << "size " << s << " record " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, MergeAgainstTablesTest,
    ::testing::Values(MergeCase{"SparseFillingWindow", 40, 60, 4, 3, 3, 6, 66, 1},
                      MergeCase{"SparseFullWindowEarly", 30, 50, 2, 2, 3, 6, 66, 2},
                      MergeCase{"WindowOfOne", 25, 40, 1, 2, 2, 6, 66, 3},
                      MergeCase{"ManyTopK", 20, 80, 3, 12, 4, 6, 66, 4},
                      MergeCase{"HotItemsTopOne", 60, 100, 3, 1, 2, 3, 80, 5},
                      MergeCase{"HotItemsTopThree", 60, 100, 3, 3, 2, 3, 80, 6},
                      MergeCase{"HotItemsThreeSizes", 60, 100, 4, 2, 3, 4, 70, 7},
                      MergeCase{"FewHotItemsEarlyStop", 100, 150, 3, 1, 3, 2, 90, 8},
                      MergeCase{"ManyHotItemsWideWindow", 100, 150, 4, 3, 2, 5, 60, 9}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace varnel
