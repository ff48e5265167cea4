// The program at scale: a long stream whose memory stays flat and that releases everything,
// supports beyond 16 bits, transactions of thousands of items, sizes up to 40 and a range of a
// million items of which few are used. The files are generated here.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fptN20.h"
#include "test_support.h"
#include "varnel.h"

#if defined(VARNEL_ADDRESS_SANITIZER)
// The sanitizer's allocator holds released memory back for a while, so peaks say nothing, and
// its leak checker must trace the program itself.
constexpr bool kMeasurePeaks = false;
#else
constexpr bool kMeasurePeaks = true;
#endif

namespace varnel {
namespace {

using testing::readFile;
using testing::runProgram;
using testing::writeFile;

// A run of the program traced for its peak memory, where the build allows it (kMeasurePeaks).
testing::RunOptions peakOptions() {
  testing::RunOptions options;
  options.measurePeak = kMeasurePeaks;
  return options;
}

// A small deterministic generator (64-bit linear congruential, upper bits).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // A value in 0 .. bound - 1.
  int below(int bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_;
};

// count transactions of 1 .. 8 distinct items from 0 .. items - 1, low identifiers more frequent
// (the smaller of two draws), so that every size has frequent itemsets.
std::string skewedBaskets(int count, int items, std::uint64_t seed) {
  Random random(seed);
  std::string text;
  for (int t = 0; t < count; ++t) {
    std::set<int> basket;
    const int length = 1 + random.below(8);
    while (static_cast<int>(basket.size()) < length) {
      basket.insert(std::min(random.below(items), random.below(items)));
    }
    text += std::to_string(length);
    for (int item : basket) text += " " + std::to_string(item);
    text += "\n";
  }
  return text;
}

std::string config(const std::string& line1, const std::string& line3) {
  return line1 + "\ndata.txt tree.txt out.txt\n" + line3 + "\n0.5\n";
}

// A fresh directory below the fixture's with the configuration and the transaction file.
std::string runDir(const std::string& name, const std::string& configText,
                   const std::string& data) {
  EXPECT_EQ(mkdir(name.c_str(), 0755), 0);
  writeFile(name + "/configSample.txt", configText);
  writeFile(name + "/data.txt", data);
  return name;
}

// The exact result over the window in debug.txt: its lines from "~~~~ ZEPO Result ~~~~~~~" up
// to the false-positive block.
std::vector<std::string> exactResult(const std::string& debug) {
  const std::size_t begin = debug.find("~~~~ ZEPO Result ~~~~~~~\n");
  const std::size_t end = debug.find("============FALSE POSITIVE(BEGIN)");
  if (begin == std::string::npos || end == std::string::npos) return {};
  return testing::splitLines(debug.substr(begin, end - begin));
}

// Per size index, the itemsets of the exact result as "items\tsupport" with the items in
// ascending order and renamed through rename (when given), in sorted order: the result as a set.
std::map<int, std::vector<std::string>> exactSets(const std::vector<std::string>& lines,
                                                  const std::map<int, int>& rename = {}) {
  std::map<int, std::vector<std::string>> sets;
  int size = -1;
  for (const std::string& line : lines) {
    if (line.rfind("   Size ", 0) == 0) {
      size = std::stoi(line.substr(8));
      sets[size];
    } else if (line.rfind("      ", 0) == 0) {
      const std::size_t tab = line.find('\t');
      std::vector<int> items;
      std::size_t pos = 6;
      while (pos < tab) {
        const std::size_t blank = line.find(' ', pos);
        int item = std::stoi(line.substr(pos, blank - pos));
        if (!rename.empty()) item = rename.at(item);
        items.push_back(item);
        pos = blank + 1;
      }
      std::sort(items.begin(), items.end());
      std::string key;
      for (int item : items) key += std::to_string(item) + " ";
      sets[size].push_back(key + line.substr(tab));
    }
  }
  for (auto& entry : sets) std::sort(entry.second.begin(), entry.second.end());
  return sets;
}

class ScaleTest : public testing::TempDirTest {};

// A stream of many buckets through a window of 4: every evicted summary is released, so the
// peak memory of 200 buckets stays within 10% of that of 20, and (in the sanitizer build, where
// the leak checker runs at exit) nothing is left unreleased.
TEST_F(ScaleTest, LongStreamKeepsItsMemoryFlat) {
  constexpr int kBucketSize = 100;
  const std::string data = skewedBaskets(200 * kBucketSize, 40, 7);
  const std::string line1 = "10 3 0.01 40 100000 0.5";
  auto shortRun = runProgram(runDir("short", config(line1, "4 100 19"), data), peakOptions());
  auto longRun = runProgram(runDir("long", config(line1, "4 100 199"), data), peakOptions());
  ASSERT_EQ(shortRun.status, 0) << shortRun.out.substr(0, 2000);
  ASSERT_EQ(longRun.status, 0) << longRun.out.substr(0, 2000);
  EXPECT_NE(longRun.out.find("*** Bucket 199 ***"), std::string::npos);
  if (kMeasurePeaks) {
    if (shortRun.peakMemoryKb == 0 || longRun.peakMemoryKb == 0) {
      GTEST_SKIP() << "the program's peak memory cannot be read here";
    }
    RecordProperty("peak_kb_20_buckets", static_cast<int>(shortRun.peakMemoryKb));
    RecordProperty("peak_kb_200_buckets", static_cast<int>(longRun.peakMemoryKb));
    EXPECT_LE(longRun.peakMemoryKb * 10, shortRun.peakMemoryKb * 11)
        << "20 buckets: " << shortRun.peakMemoryKb << " KB, 200 buckets: " << longRun.peakMemoryKb
        << " KB";
  }
}

// Two buckets of 40,000 transactions, each of items 0 and 1: supports of 40,000 per bucket and
// 80,000 over the window, beyond any 16-bit count.
TEST_F(ScaleTest, SupportsBeyond32767) {
  std::string data;
  for (int t = 0; t < 80000; ++t) data += "2 0 1\n";
  auto run = runProgram(runDir("run", config("1 2 0.01 10 100000 0.5", "2 40000 1"), data));
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);

  EXPECT_NE(run.out.find("~~~~~~~~~~~~optimal rank:"), std::string::npos);
  const std::vector<std::string> expected = {
      "~~~~ ZEPO Result ~~~~~~~", "   Size 0: 2", "      0 \t80000",
      "      1 \t80000",          "   Size 1: 1", "      0 1 \t80000"};
  EXPECT_EQ(exactResult(readFile("run/debug.txt")), expected);
  EXPECT_EQ(readFile("run/count.txt"),
            "Top 2\nSize 0\n80000\nSize 1\n80000\nSize 0\n2\n0 \n1 \nSize 1\n1\n0 1 \n");
  // Both buckets report them, so their bounds are exact.
  EXPECT_NE(run.out.find("  0 \tmax: 80000 and min: 80000\n"), std::string::npos);
  EXPECT_NE(run.out.find("  1 \tmax: 80000 and min: 80000\n"), std::string::npos);
  EXPECT_NE(run.out.find("  0 1 \tmax: 80000 and min: 80000\n"), std::string::npos);
}

// Four transactions of 5,000 items: items 0 and 1 in each, the other 4,998 of each its own. The
// tree has paths 5,000 nodes deep.
std::string longTransactions() {
  std::string data;
  for (int t = 0; t < 4; ++t) {
    // Listed backwards, so the tree code has to reorder every transaction.
    data += "5000";
    for (int i = 4997; i >= 0; --i) data += " " + std::to_string(2 + t * 4998 + i);
    data += " 1 0\n";
  }
  return data;
}

TEST_F(ScaleTest, TransactionsOf5000Items) {
  // Size 1 only: with a pair size, the miner runs of the buckets (which ask for as many itemsets
  // as there are items) would list every one of the 12.5 million pairs of a transaction, all
  // tied at support 1.
  auto run =
      runProgram(runDir("run", config("1 1 0.01 19994 100000 0.5", "2 2 1"), longTransactions()));
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
  EXPECT_EQ(exactResult(readFile("run/debug.txt")),
            (std::vector<std::string>{"~~~~ ZEPO Result ~~~~~~~", "   Size 0: 2", "      0 \t4",
                                      "      1 \t4"}));
  EXPECT_NE(run.out.find("maxSize = 5000\n"), std::string::npos);
}

TEST_F(ScaleTest, MinerOnTransactionsOf5000Items) {
  // One miner run asking for the top pair: conditional trees are built from prefix paths of
  // thousands of nodes.
  writeFile("configSample.txt", config("1 2 0.01 19994 100000 0.5", "2 2 1"));
  writeFile("data.txt", longTransactions());
  std::vector<int> counts;
  SizeResults result;
  auto run = testing::runCaptured([&] {
    result = processZEPO("configSample.txt", 0, 4, 1, 2, counts);
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
  ASSERT_EQ(counts, (std::vector<int>{2, 1}));
  EXPECT_EQ(result[1][0].support, 4);
  std::vector<int> pair = result[1][0].items;
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(pair, (std::vector<int>{0, 1}));
}

// expectedK 40 with transactions of 45 items: the first pass works out list limits for sizes up
// to 40, where the binomial sums wrap and the denominators become 0. The long transactions are
// all in bucket 0 of a window of one, whose miner runs ask for nothing (the optimal rank of a
// window of one is 0): mining every subset of a 45-item transaction is out of reach. The
// comparison run over bucket 1 still skips them, so its realK is 40; its result must be the one
// that expectedK 5 gives (the largest transaction it counts has 5 items).
TEST_F(ScaleTest, ExpectedK40) {
  Random random(11);
  std::string data;
  for (int t = 0; t < 200; ++t) {
    std::vector<int> items;
    if (t < 100 && t % 50 == 7) {
      for (int i = 49; i >= 5; --i) items.push_back(i);
    } else {
      std::set<int> basket;
      const int length = 1 + t % 5;
      while (static_cast<int>(basket.size()) < length) {
        basket.insert(std::min(random.below(20), random.below(20)));
      }
      items.assign(basket.begin(), basket.end());
    }
    data += std::to_string(items.size());
    for (int item : items) data += " " + std::to_string(item);
    data += "\n";
  }
  auto k40 = runProgram(runDir("k40", config("5 40 0.01 50 100000 0.5", "1 100 1"), data));
  auto k5 = runProgram(runDir("k5", config("5 5 0.01 50 100000 0.5", "1 100 1"), data));
  ASSERT_EQ(k40.status, 0) << k40.out.substr(0, 2000);
  ASSERT_EQ(k5.status, 0) << k5.out.substr(0, 2000);
  EXPECT_NE(k40.out.find("maxSize = 45\nrealK = 40\n"), std::string::npos);

  std::vector<std::string> exact40 = exactResult(readFile("k40/debug.txt"));
  const std::vector<std::string> exact5 = exactResult(readFile("k5/debug.txt"));
  ASSERT_GT(exact5.size(), 6u);
  for (int s = 5; s < 40; ++s) {
    ASSERT_FALSE(exact40.empty());
    EXPECT_EQ(exact40.back(), "   Size " + std::to_string(44 - s) + ": 0");
    exact40.pop_back();
  }
  EXPECT_EQ(exact40, exact5);
}

// numItem 1,000,000 of which seven are used, as against the same run with the seven numbered
// densely: every miner run sizes its per-item tables and ranks all items, and the comparison run
// over the window gives the same itemsets and supports.
TEST_F(ScaleTest, MillionItemsFewUsed) {
  const std::vector<int> sparse = {0, 17, 4242, 77777, 500000, 999998, 999999};
  Random random(5);
  std::string sparseData;
  std::string denseData;
  for (int t = 0; t < 2000; ++t) {
    std::set<int> basket;
    const int length = 1 + random.below(4);
    while (static_cast<int>(basket.size()) < length) {
      basket.insert(std::min(random.below(7), random.below(7)));
    }
    sparseData += std::to_string(length);
    denseData += std::to_string(length);
    for (int i : basket) {
      sparseData += " " + std::to_string(sparse[i]);
      denseData += " " + std::to_string(i);
    }
    sparseData += "\n";
    denseData += "\n";
  }
  auto wide =
      runProgram(runDir("wide", config("5 3 0.01 1000000 100000 0.5", "4 500 3"), sparseData));
  auto dense = runProgram(runDir("dense", config("5 3 0.01 7 100000 0.5", "4 500 3"), denseData));
  ASSERT_EQ(wide.status, 0) << wide.out.substr(0, 2000);
  ASSERT_EQ(dense.status, 0) << dense.out.substr(0, 2000);
  EXPECT_NE(wide.out.find("headerTableSize=7\n"), std::string::npos);

  std::map<int, int> rename;
  for (int i = 0; i < 7; ++i) rename[sparse[i]] = i;
  const auto wideSets = exactSets(exactResult(readFile("wide/debug.txt")), rename);
  const auto denseSets = exactSets(exactResult(readFile("dense/debug.txt")));
  ASSERT_EQ(denseSets.size(), 3u);
  EXPECT_EQ(wideSets, denseSets);
}

// A window of 10,000,000 buckets over a stream of three: only rows that buckets can fill cost
// memory, so the run stays small and quick.
TEST_F(ScaleTest, WindowFarLargerThanTheStream) {
  auto run = runProgram(
      runDir("run", config("2 2 0.01 10 100 0.5", "10000000 4 2"), skewedBaskets(12, 10, 3)),
      peakOptions());
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
  EXPECT_NE(run.out.find("*** Bucket 2 ***"), std::string::npos);
  if (kMeasurePeaks && run.peakMemoryKb > 0) {
    EXPECT_LT(run.peakMemoryKb, 100 * 1024);
  }
}

// A bucket of 2^31 - 1 transactions over a file of two: the run must find the file's end, not
// run out of memory by reserving room for the whole bucket before it reads one transaction.
TEST_F(ScaleTest, HugeBucketOverAShortFileEndsEarlyWithinAMemoryLimit) {
  if (!kMeasurePeaks) GTEST_SKIP() << "the sanitizer's shadow memory needs no address-space limit";
  const std::string dir =
      runDir("run", config("2 2 0.01 10 100 0.5", "1 2147483647 0"), "2 1 2\n2 1 3\n");
  const std::string cmd =
      "cd '" + dir + "' && ulimit -v 1000000 && '" + VARNEL_EXE + "' > stdout.txt 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const std::string out = readFile(dir + "/stdout.txt");
  const std::string line = "Invalid data file, data.txt, transaction 2: ends early.\n";
  ASSERT_GE(out.size(), line.size()) << out;
  EXPECT_EQ(out.substr(out.size() - line.size()), line);
}

}  // namespace
}  // namespace varnel
