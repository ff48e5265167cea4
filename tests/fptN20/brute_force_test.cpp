// The miner against brute force, in both settings.
//
// Sound (the default), see checkSound: every size s of the comparison run is exactly the true top
// N with ties of the itemsets of size s, N capped at numItem, each with its true support, without
// repeats; from size 2 on, itemsets whose support reaches the configured numTrans are never
// listed. A bucket run's sizes are the rule of the tie groups left out, with their floors. Lists
// are in the canonical order, and a transaction is a set. Checked on random files (with repeated
// items and large tie groups) and on slices of the public dense and sparse benchmark files.
//
// Legacy: every returned support is the number of transactions holding the itemset, sizes come in
// descending support, and each size is the top N with ties of what the miner's thresholds admit.
// Those thresholds start at the N-th largest count at tree level realK and rise to the limit-th
// support listed, so every itemset whose support reaches the larger of the two is admitted; when
// N of them exist, the result is exactly the top N of all itemsets with ties.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::Transactions;
using Supports = std::map<std::vector<int>, int>;

// Enumerates the itemsets the transactions hold, each once with the number of transactions holding
// it. The holders of a prefix are narrowed one item at a time, each holder with its position just
// past the prefix's last item; at the last item the holders' remaining items are counted.
// REQUIRES: no transaction lists an item twice; items lie in 0 .. items - 1.
class ItemsetCounter {
 public:
  ItemsetCounter(const Transactions& transactions, int items)
      : sorted_(transactions), counts_(items, 0) {
    for (std::vector<int>& t : sorted_) std::sort(t.begin(), t.end());
  }

  // Calls visit(items, support) for every itemset of size s that some transaction holds, its
  // items ascending, the itemsets in lexicographic order.
  template <typename Visit>
  void forEach(int s, Visit visit) {
    std::vector<Holder> all;
    for (int t = 0; t < static_cast<int>(sorted_.size()); ++t) all.push_back({t, 0});
    std::vector<int> prefix;
    extend(prefix, all, s, visit);
  }

 private:
  struct Holder {
    int transaction;
    int next;  // position in the sorted transaction just past the prefix's last item
  };

  template <typename Visit>
  void extend(std::vector<int>& prefix, const std::vector<Holder>& holders, int s, Visit& visit) {
    if (static_cast<int>(prefix.size()) == s - 1) {
      std::vector<int> touched;
      for (const Holder& h : holders) {
        const std::vector<int>& t = sorted_[h.transaction];
        for (std::size_t p = h.next; p < t.size(); ++p) {
          if (counts_[t[p]]++ == 0) touched.push_back(t[p]);
        }
      }
      std::sort(touched.begin(), touched.end());
      prefix.push_back(0);
      for (int item : touched) {
        prefix.back() = item;
        visit(static_cast<const std::vector<int>&>(prefix), counts_[item]);
        counts_[item] = 0;
      }
      prefix.pop_back();
      return;
    }
    std::vector<std::pair<int, Holder>> extensions;  // an item and a holder narrowed past it
    for (const Holder& h : holders) {
      const std::vector<int>& t = sorted_[h.transaction];
      for (std::size_t p = h.next; p < t.size(); ++p) {
        extensions.push_back({t[p], {h.transaction, static_cast<int>(p) + 1}});
      }
    }
    std::sort(extensions.begin(), extensions.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Holder> narrowed;
    for (std::size_t begin = 0; begin < extensions.size();) {
      const int item = extensions[begin].first;
      narrowed.clear();
      std::size_t end = begin;
      for (; end < extensions.size() && extensions[end].first == item; ++end) {
        narrowed.push_back(extensions[end].second);
      }
      prefix.push_back(item);
      extend(prefix, narrowed, s, visit);
      prefix.pop_back();
      begin = end;
    }
  }

  Transactions sorted_;
  std::vector<int> counts_;  // per item; all 0 between counts
};

// Support of every itemset of size s (items ascending) that occurs.
Supports itemsetsOfSize(ItemsetCounter& counter, int s) {
  Supports supports;
  counter.forEach(s, [&supports](const std::vector<int>& items, int support) {
    supports.emplace_hint(supports.end(), items, support);
  });
  return supports;
}

// The x-th largest of values (1-based), or 0 when there are fewer.
int largest(std::vector<int> values, int x) {
  std::sort(values.rbegin(), values.rend());
  return x >= 1 && x <= static_cast<int>(values.size()) ? values[x - 1] : 0;
}

// The starting threshold: the N-th largest count of the distinct rank prefixes of length realK.
int startingThreshold(const Transactions& transactions, const std::vector<int>& rankOf, int k,
                      int n) {
  std::map<std::vector<int>, int> prefixes;
  for (const std::vector<int>& t : transactions) {
    std::vector<int> ranks;
    for (int item : t) ranks.push_back(rankOf[item]);
    std::sort(ranks.begin(), ranks.end());
    if (static_cast<int>(ranks.size()) >= k) ++prefixes[{ranks.begin(), ranks.begin() + k}];
  }
  std::vector<int> counts;
  for (const auto& [prefix, count] : prefixes) counts.push_back(count);
  return std::max(1, largest(counts, n));
}

// Random transactions of distinct items in random order; with repeats, now and then an item of a
// transaction is listed again.
Transactions randomTransactions(std::mt19937& random, int items, int count, int maxLength,
                                bool repeats = false) {
  Transactions transactions(count);
  for (std::vector<int>& t : transactions) {
    std::set<int> chosen;
    const int length = std::min(static_cast<int>(random() % (maxLength + 1)), items);
    while (static_cast<int>(chosen.size()) < length)
      chosen.insert(static_cast<int>(random() % items));
    t.assign(chosen.begin(), chosen.end());
    if (repeats && !t.empty() && static_cast<int>(t.size()) < items && random() % 3 == 0) {
      t.push_back(t[random() % t.size()]);
    }
    std::shuffle(t.begin(), t.end(), random);
  }
  return transactions;
}

// Transactions that copy a few long ones many times: large groups of itemsets tie at supports
// well above 1.
Transactions copiedTransactions(std::mt19937& random, int items, int count) {
  const Transactions originals = randomTransactions(random, items, 3, 7);
  Transactions transactions;
  for (int t = 0; t < count; ++t) {
    transactions.push_back(random() % 4 == 0 ? randomTransactions(random, items, 1, 3)[0]
                                             : originals[random() % originals.size()]);
  }
  return transactions;
}

// A small random file and the run asked of it: 5 to 14 items, 10 to 159 transactions of up to 7
// items, N from 1 to 10 (at times above numItem), sizes minK .. maxK, and now and then a
// configured transaction count small enough to keep frequent itemsets out.
struct RandomCase {
  Transactions transactions;
  int items = 0;
  int asked = 0;
  int k = 0;
  int configured = 0;
};

RandomCase randomCase(std::mt19937& random, int trial, int minK, int maxK, bool repeats = true) {
  RandomCase c;
  c.items = 5 + static_cast<int>(random() % 10);
  const int count = 10 + static_cast<int>(random() % 150);
  c.asked = 1 + static_cast<int>(random() % 10);
  c.k = minK + static_cast<int>(random() % (maxK - minK + 1));
  const int maxLength = 2 + static_cast<int>(random() % 6);
  c.transactions = trial % 7 == 3 ? copiedTransactions(random, c.items, count)
                                  : randomTransactions(random, c.items, count, maxLength,
                                                       repeats && trial % 4 == 1);
  c.configured = trial % 5 == 0 ? count / 3 + 1 : count + 1;
  return c;
}

std::string itemsText(const std::vector<int>& items) {
  std::string text;
  for (int item : items) text += (text.empty() ? "" : ",") + std::to_string(item);
  return text;
}

// The first few differences between the itemsets listed and those expected, or "".
std::string differences(const Supports& listed, const Supports& expected) {
  std::string text;
  int shown = 0;
  auto note = [&](const std::string& line) {
    if (shown++ < 10) text += "  " + line + "\n";
  };
  for (const auto& [items, support] : expected) {
    auto found = listed.find(items);
    if (found == listed.end()) {
      note("missing " + itemsText(items) + ":" + std::to_string(support));
    } else if (found->second != support) {
      note("listed " + itemsText(items) + ":" + std::to_string(found->second) + ", true support " +
           std::to_string(support));
    }
  }
  for (const auto& [items, support] : listed) {
    if (!expected.count(items)) {
      note("unexpected " + itemsText(items) + ":" + std::to_string(support));
    }
  }
  if (shown > 10) text += "  and " + std::to_string(shown - 10) + " more\n";
  return text;
}

// Transactions of a file in the program's format.
Transactions readTransactions(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  Transactions transactions;
  int length = 0;
  while (in >> length) {
    std::vector<int>& t = transactions.emplace_back(length);
    for (int& item : t) in >> item;
  }
  EXPECT_FALSE(in.bad());
  return transactions;
}

class BruteForceTest : public testing::MinerTest {
 protected:
  // Mines transactions with N = asked and sizes up to k, the configured transaction count being
  // configured.
  void mine(const Transactions& transactions, int items, int asked, int k, int configured,
            SizeResults& result, std::vector<int>& counts) {
    writeData(transactions);
    writeConfig(asked, k, items, configured);
    auto run =
        testing::runMiner(0, static_cast<int>(transactions.size()), asked, k, result, counts);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(static_cast<int>(result.size()), k);
    ASSERT_EQ(static_cast<int>(counts.size()), k);
  }

  // The sound setting. The comparison run (bucket false): every size is the true top N with ties
  // of what may be listed. A bucket run: every size is {X : sup(X) >= s_N} when the N-th support
  // s_N is at least 2 and that set has at most 2 x N asked members, else {X : sup(X) > s_N}, and
  // its floor is the most an itemset left out has. Both in the canonical order: items ascending,
  // support descending, then the items compared in order. A transaction is a set.
  void checkSound(const Transactions& transactions, int items, int asked, int k, int configured,
                  bool bucket = false) {
    SizeResults result;
    std::vector<int> counts;
    std::vector<int> floors;
    if (bucket) {
      writeData(transactions);
      writeConfig(asked, k, items, configured);
      FlatResults flat;
      auto run = testing::runCaptured([&] {
        processZEPOLists("configSample.txt", 0, static_cast<int>(transactions.size()), asked, k,
                         counts, flat, RunKind::kBucket);
        return 0;
      });
      ASSERT_EQ(run.status, 0) << run.out;
      result = sizeResultsOf(flat);
      floors = flat.floors;
      ASSERT_EQ(static_cast<int>(floors.size()), k);
    } else {
      ASSERT_NO_FATAL_FAILURE(mine(transactions, items, asked, k, configured, result, counts));
    }
    const int n = std::min(asked, items);  // the miner caps N at numItem
    Transactions sets = transactions;
    int longest = 0;
    for (std::vector<int>& t : sets) {
      std::sort(t.begin(), t.end());
      t.erase(std::unique(t.begin(), t.end()), t.end());
      longest = std::max(longest, static_cast<int>(t.size()));
    }
    const int realSizes = k <= 0 || longest < k ? longest : k;
    ItemsetCounter counter(sets, items);
    for (int s = 1; s <= k; ++s) {
      SCOPED_TRACE("size " + std::to_string(s));
      auto listable = [&](int support) { return s == 1 || bucket || support < configured; };
      Supports expected;
      int floor = 0;
      if (s <= realSizes && n >= 1) {
        std::vector<int> histogram(transactions.size() + 1, 0);
        counter.forEach(s, [&](const std::vector<int>&, int support) {
          if (listable(support)) ++histogram[support];
        });
        // The N-th largest listable support (0 when there are fewer, items of support 0 counting
        // for size 1), and how many reach it.
        int nth = 0;
        int atOrAbove = 0;
        int seen = 0;
        for (int v = static_cast<int>(histogram.size()) - 1; v >= 1; --v) {
          seen += histogram[v];
          if (seen >= n) {
            nth = v;
            atOrAbove = seen;
            break;
          }
        }
        if (s == 1 && nth == 0) atOrAbove = items;  // every item ties at 0
        int cut = std::max(nth, 1);
        if (bucket) {
          const bool tiesOut = nth == 1 || atOrAbove > 2 * static_cast<std::int64_t>(asked);
          if (s == 1) {
            cut = tiesOut ? nth + 1 : std::max(nth, 1);
            floor = tiesOut ? nth : std::max(nth - 1, 0);
          } else {
            cut = tiesOut || nth == 0 ? nth + 1 : nth;
            floor = cut - 1;
          }
        }
        counter.forEach(s, [&](const std::vector<int>& itemset, int support) {
          if (listable(support) && support >= cut) {
            expected.emplace_hint(expected.end(), itemset, support);
          }
        });
      }
      if (bucket) {
        EXPECT_EQ(floors[s - 1], floor);
      }

      Supports listed;
      const ItemsetArray& records = result[s - 1];
      for (int e = 0; e < counts[s - 1]; ++e) {
        const std::vector<int> key = records[e].items;
        ASSERT_EQ(static_cast<int>(key.size()), s);
        EXPECT_TRUE(std::is_sorted(key.begin(), key.end())) << itemsText(key);
        EXPECT_TRUE(listed.emplace(key, records[e].support).second)
            << "returned twice: " << itemsText(key);
        if (e > 0) {
          const Itemset& before = records[e - 1];
          EXPECT_TRUE(
              before.support > records[e].support ||
              (before.support == records[e].support && std::vector<int>(before.items) < key))
              << "out of order: " << itemsText(before.items) << " before " << itemsText(key);
        }
      }
      EXPECT_EQ(listed.size(), expected.size());
      const std::string wrong = differences(listed, expected);
      EXPECT_TRUE(wrong.empty()) << wrong;
    }
  }

  // The legacy setting: what the thresholds admit, predicted from the same ranking and lengths.
  void checkLegacy(const Transactions& transactions, int items, int asked, int k, int configured) {
    // The run reads the setting from the global (the configuration's fifth line is not its input).
    struct LegacySetting {
      LegacySetting() { legacy = true; }
      ~LegacySetting() { legacy = false; }
    } setting;
    SizeResults result;
    std::vector<int> counts;
    ASSERT_NO_FATAL_FAILURE(mine(transactions, items, asked, k, configured, result, counts));
    const int n = std::min(asked, items);  // the miner caps N at numItem
    ItemsetCounter counter(transactions, items);

    Supports singles = itemsetsOfSize(counter, 1);
    std::vector<int> keys(items, 0);
    std::vector<int> rankOf(items);
    std::vector<int> byRank(items);
    for (int i = 0; i < items; ++i) {
      keys[i] = singles.count({i}) ? singles[{i}] : 0;
      byRank[i] = i;
    }
    q_sortD(keys.data(), byRank.data(), 0, items - 1, items);
    for (int r = 0; r < items; ++r) rankOf[byRank[r]] = r;
    int longest = 0;
    std::vector<int> lengths(items + 1, 0);
    for (const std::vector<int>& t : transactions) {
      longest = std::max(longest, static_cast<int>(t.size()));
      ++lengths[t.size()];
    }
    const int sizesMined = std::min(k, longest);
    const int start = sizesMined >= 2 ? startingThreshold(transactions, rankOf, sizesMined, n) : 1;

    // A size with an empty list ends the result; when nothing of a size is sure to be listed, what
    // follows it is not predicted (only its supports are checked).
    bool ended = false;
    bool unpredictable = false;
    for (int s = 1; s <= k; ++s) {
      SCOPED_TRACE("size " + std::to_string(s));
      const Supports supports = itemsetsOfSize(counter, s);
      std::vector<int> found;
      std::set<std::vector<int>> returned;
      for (int e = 0; e < counts[s - 1]; ++e) {
        std::vector<int> key = result[s - 1][e].items;
        std::sort(key.begin(), key.end());
        ASSERT_EQ(static_cast<int>(key.size()), s);
        ASSERT_TRUE(supports.count(key));
        EXPECT_EQ(result[s - 1][e].support, supports.at(key));
        EXPECT_TRUE(returned.insert(key).second) << "returned twice";
        if (e > 0) {
          EXPECT_LE(result[s - 1][e].support, result[s - 1][e - 1].support);
        }
        found.push_back(result[s - 1][e].support);
      }
      if (s > sizesMined || ended) {
        EXPECT_EQ(counts[s - 1], 0);
        continue;
      }
      if (unpredictable) continue;

      // Itemsets the thresholds cannot keep out.
      std::vector<int> all;
      for (const auto& [key, support] : supports) {
        if (s == 1 || support < configured) all.push_back(support);
      }
      int bound = 1;
      if (s >= 2) {
        int wanted = lengths[s];
        for (int j = s; j < sizesMined; ++j) wanted += findCombination(j, s - 1);
        wanted = std::min(wanted, n);
        bound = std::max(start, largest(all, std::max(wanted, 1)));
      }
      std::vector<int> sure;
      for (int support : all) {
        if (support >= bound) sure.push_back(support);
      }
      if (s >= 2 && all.empty()) ended = true;
      if (s >= 2 && sure.empty()) unpredictable = true;
      if (static_cast<int>(sure.size()) >= n) {
        // Exactly the top N of all itemsets with ties.
        const int cut = largest(all, n);
        int expected = 0;
        for (int support : all) expected += support >= cut ? 1 : 0;
        EXPECT_EQ(counts[s - 1], expected);
        ++exactSizes;
      } else {
        // Every sure itemset is returned.
        ++boundedSizes;
        for (const auto& [key, support] : supports) {
          if (support >= bound && (s == 1 || support < configured)) {
            EXPECT_TRUE(returned.count(key)) << "missing an itemset of support " << support;
          }
        }
      }
    }
  }

  int exactSizes = 0;    // legacy sizes checked against the whole top N
  int boundedSizes = 0;  // legacy sizes checked for the itemsets sure to be listed
};

TEST_F(BruteForceTest, SoundSmallFiles) {
  std::mt19937 random(4711);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const RandomCase c = randomCase(random, trial, 1, 5);
    checkSound(c.transactions, c.items, c.asked, c.k, c.configured);
  }
}

TEST_F(BruteForceTest, SoundBucketRunsOfSmallFiles) {
  std::mt19937 random(99);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    RandomCase c = randomCase(random, trial, 1, 5);
    // Small N asked lets tie groups pass twice of it; large N keeps them in.
    if (trial % 3 == 0) c.asked = 1 + static_cast<int>(random() % 3);
    checkSound(c.transactions, c.items, c.asked, c.k, c.configured, true);
  }
}

TEST_F(BruteForceTest, LegacySmallFiles) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const RandomCase c = randomCase(random, trial, 2, 4, false);
    checkLegacy(c.transactions, c.items, c.asked, c.k, c.configured);
  }
  // Both cases are exercised.
  EXPECT_GT(exactSizes, 500);
  EXPECT_GT(boundedSizes, 20);
}

// Main trees large enough to be walked through their compact copy.
TEST_F(BruteForceTest, LargeFiles) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 2; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Transactions transactions = randomTransactions(random, 300, 25000, 8);
    const int asked = 15 + 20 * trial;
    checkSound(transactions, 300, asked, 3, 25001);
    checkLegacy(transactions, 300, asked, 3, 25001);
  }
  EXPECT_EQ(exactSizes, 6);
}

// A few long transactions (holding the same rare items, so that the itemsets only they hold tie
// at a low support in great numbers) among short ones of a few popular items, whose itemsets make
// the answer. The rare items rank in the first half of the header (below them come many items of
// support 1), so the long transactions are mined before the popular items, while the thresholds
// still stand at their starts.
Transactions longAmongShort(std::mt19937& random, int longCount, int longLength, int shortCount) {
  constexpr int kPopular = 12;
  const int rareFirst = kPopular;
  const int singlesFirst = rareFirst + longLength;
  Transactions transactions;
  int single = singlesFirst;
  for (int t = 0; t < shortCount; ++t) {
    std::vector<int> items;
    for (int i = 0; i < kPopular; ++i) {
      if (random() % 3 == 0) items.push_back(i);
    }
    items.push_back(single++);
    transactions.push_back(items);
  }
  for (int t = 0; t < longCount; ++t) {
    std::vector<int> items;
    for (int i = 0; i < longLength; ++i) items.push_back(rareFirst + i);
    items.push_back(static_cast<int>(random() % kPopular));
    const auto at = static_cast<std::ptrdiff_t>(random() % (transactions.size() + 1));
    transactions.insert(transactions.begin() + at, items);
  }
  return transactions;
}

struct LongCase {
  int longCount;
  int longLength;
  int sizes;
  int asked;
};

// The answer is exact in every setting and kind of run, and in both settings no list holds more
// than its bound while the long transactions' many tied itemsets go by (a list that kept them
// would hold tens of thousands), nor more than its answer where the answer is larger (N above
// the popular items' itemsets: the long transactions' tie group is the answer).
TEST_F(BruteForceTest, LongTransactionsAmongShortOnes) {
  std::mt19937 random(31);
  const LongCase cases[] = {{3, 60, 4, 20}, {4, 200, 3, 10}, {2, 120, 3, 300}, {5, 50, 4, 1}};
  for (const LongCase& c : cases) {
    SCOPED_TRACE("long " + std::to_string(c.longCount) + " x " + std::to_string(c.longLength) +
                 ", sizes " + std::to_string(c.sizes) + ", N " + std::to_string(c.asked));
    const Transactions transactions = longAmongShort(random, c.longCount, c.longLength, 400);
    int items = 0;
    for (const std::vector<int>& t : transactions) {
      for (int item : t) items = std::max(items, item + 1);
    }
    const int configured = static_cast<int>(transactions.size()) + 1;
    const std::size_t bound =
        std::max(2 * (static_cast<std::size_t>(kTieSlack) * c.asked + 1), kFirstPrune);
    for (const bool legacyRules : {false, true}) {
      SCOPED_TRACE(legacyRules ? "legacy" : "sound");
      legacy = legacyRules;
      SizeResults result;
      std::vector<int> counts;
      mine(transactions, items, c.asked, c.sizes, configured, result, counts);
      legacy = false;
      for (std::size_t i = 1; i < mostHeld.size(); ++i) {
        EXPECT_LE(mostHeld[i], std::max(bound, static_cast<std::size_t>(counts[i]))) << i;
      }
    }
    checkSound(transactions, items, c.asked, c.sizes, configured);
    checkSound(transactions, items, c.asked, c.sizes, configured, true);
    checkLegacy(transactions, items, c.asked, c.sizes, configured);
  }
}

// A slice of a benchmark file (tests/data/slices), mined in the sound setting for sizes 1 to 4.
struct SliceCase {
  const char* file;
  int items;       // numItem of the whole file
  int asked;       // N
  int configured;  // numTrans: the slice's transactions, or one more to let every itemset in
};

void PrintTo(const SliceCase& c, std::ostream* out) {
  *out << c.file << " N " << c.asked << " numTrans " << c.configured;
}

class SliceTest : public BruteForceTest, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(SliceTest, SoundTopN) {
  const SliceCase& c = GetParam();
  const Transactions transactions =
      readTransactions(testing::dataPath(std::string("slices/") + c.file));
  ASSERT_FALSE(transactions.empty());
  checkSound(transactions, c.items, c.asked, 4, c.configured);
  checkSound(transactions, c.items, c.asked, 4, c.configured, true);
}

INSTANTIATE_TEST_SUITE_P(Slices, SliceTest,
                         ::testing::Values(SliceCase{"chess.txt", 75, 10, 120},
                                           SliceCase{"chess.txt", 75, 100, 121},
                                           SliceCase{"mushroom.txt", 119, 10, 121},
                                           SliceCase{"mushroom.txt", 119, 100, 120},
                                           SliceCase{"connect.txt", 129, 10, 100},
                                           SliceCase{"connect.txt", 129, 100, 101},
                                           SliceCase{"T10I4D100K.txt", 870, 10, 1000},
                                           SliceCase{"T10I4D100K.txt", 870, 100, 1000},
                                           SliceCase{"retail.txt", 16470, 10, 1000},
                                           SliceCase{"retail.txt", 16470, 100, 1001}),
                         [](const ::testing::TestParamInfo<SliceCase>& paramInfo) {
                           std::string name = paramInfo.param.file;
                           name.resize(name.find('.'));
                           return name + "_N" + std::to_string(paramInfo.param.asked) +
                                  "_numTrans" + std::to_string(paramInfo.param.configured);
                         });

}  // namespace
}  // namespace varnel
