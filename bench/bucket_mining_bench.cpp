// Times bucket mining on a generated 1,000-item stream with buckets of 10,000 transactions:
// the first bucket, then the second against the window, for topK 10 and 100, next to the exact
// miner's own time for the same request. Run from any directory; it works in a temporary one.
//   varnel_trans_bench                      the generated stream
//   varnel_trans_bench FILE NUMITEM         an existing transaction file (absolute path)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config_text.h"
#include "flags.h"
#include "scratch.h"
#include "tool_main.h"
#include "trans.h"
#include "varnel.h"

namespace varnel {
namespace {

constexpr int kGeneratedItems = 1000;
// Transactions in a bucket; run() needs two buckets, so the generated stream holds 2 * 10,000 =
// 20,000 transactions.
constexpr int kBucket = 10000;
// Written as numItem and used as the cap of the miner's request in run(). main replaces it with
// NUM_ITEMS when a file is given; writeStream keeps to kGeneratedItems.
int items = kGeneratedItems;

// Deterministic baskets of 5 .. 14 distinct items, skewed towards low identifiers.
void writeStream(const std::string& path, int transactions) {
  std::ofstream out(path);
  // The fixed seed gives the same stream on every run, so that figures of different runs can be
  // compared.
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 31 bits of the state are used, since the low bits of such a generator repeat with
    // short periods.
    return static_cast<std::uint32_t>(state >> 33);
  };
  std::vector<int> basket;
  for (int t = 0; t < transactions; ++t) {
    const int length = 5 + static_cast<int>(next() % 10);
    basket.clear();
    while (static_cast<int>(basket.size()) < length) {
      const double u = (next() % 1000000) / 1e6;
      // Cubing u gives the skew: u = 0.5 gives item 125, so about half of the draws land on the
      // lowest eighth of the items. u stays below 1, which keeps the item at 999 or less.
      const int item = static_cast<int>(kGeneratedItems * u * u * u);
      bool seen = false;
      for (int b : basket) seen = seen || b == item;
      // A repeated item is drawn again, so the basket reaches exactly the length written in front
      // of it. With at most 14 of 1,000 items wanted, the loop ends quickly.
      if (!seen) basket.push_back(item);
    }
    out << length;
    for (int item : basket) out << ' ' << item;
    out << '\n';
  }
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
  // Start values far above a real time, so that the first repeat replaces them through std::min.
  double first = 1e9, later = 1e9, minerAlone = 1e9;  // best of kRepeats, seconds
  int exactRecords = 0;  // records of the later bucket's exact lists, all sizes
  int retained = 0;      // records its summary keeps
  int request = 0;
};

constexpr int kRepeats = 5;

double timed(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return seconds(start);
}

// Writes the configuration, loads it into the program's globals, then times three calls per
// repeat. The parameters end in Value so that topK and expectedK below mean the globals that
// varnel_input has set.
Figures run(int topKValue, int bucket, int expectedKValue) {
  tools::ConfigFields fields;
  fields.N = topKValue;
  fields.expectedK = expectedKValue;
  fields.numItem = items;
  fields.numTrans = 100LL * bucket;
  fields.bucketSize = bucket;
  fields.curBucketNo = 1;
  tools::writeConfigFileText("configSample.txt", fields);
  // State left by the previous call of run() is cleared before the new configuration is read; the
  // globals used from here on are valid only after varnel_input.
  resetRunParameters();
  resetStreamState();
  varnel_input("configSample.txt");
  const std::vector<double> weights(expectedK, 1.0);
  const int optimalRank = findOptimalRank(topK, noOfBucket, weights[0], noOfBucket * bucket);
  Figures f;
  // The product is taken in 64 bits before the cap at the item count, so a large rank cannot
  // overflow int.
  f.request = static_cast<int>(std::min<std::int64_t>(std::int64_t{optimalRank} * 100, items));

  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    // Each repeat starts from an empty window; otherwise the first bucket would be mined next to
    // the results of the repeat before.
    windowResults.assign(noOfBucket, SizeResults(expectedK));
    noOfEntry.assign(noOfBucket, std::vector<int>(expectedK, 0));
    std::vector<int> counts;
    f.first = std::min(f.first, timed([&] {
                         windowResults[0] = createNewBucket(
                             "configSample.txt", 0, bucket - 1, topK, expectedK, weights,
                             windowResults, noOfEntry, 0, noOfBucket, counts, bucket);
                       }));
    // The window needs the entry counts of slot 0 before the later bucket is mined against it. The
    // copy stays outside both timings.
    noOfEntry[0] = counts;
    f.later = std::min(f.later, timed([&] {
                         // Covers transactions 10,000 to 19,999 with the default bucket. The
                         // result is dropped, as only its counts are used, so slot 1 of the window
                         // stays empty.
                         createNewBucket("configSample.txt", bucket, 2 * bucket - 1, topK,
                                         expectedK, weights, windowResults, noOfEntry, 1,
                                         noOfBucket, counts, bucket);
                       }));
    // Summed before processZEPO below fills the same counts vector with the exact lists' sizes.
    f.retained = 0;
    for (int c : counts) f.retained += c;
    f.minerAlone =
        std::min(f.minerAlone, timed([&] {
                   // Takes a first transaction and a count, where createNewBucket takes a first
                   // and a last one: (bucket, bucket) is the same range as bucket .. 2 * bucket -
                   // 1.
                   processZEPO("configSample.txt", bucket, bucket, f.request, expectedK, counts);
                 }));
    f.exactRecords = 0;
    for (int c : counts) f.exactRecords += c;
  }
  return f;
}

}  // namespace
}  // namespace varnel

int main(int argc, char** argv) {
  const int bucket = varnel::kBucket;
  const varnel::tools::ScratchDir scratch("varnel-bench");
  if (chdir(scratch.file(".").c_str()) != 0) return 1;
  varnel::tools::Command command;
  command.program = "varnel_trans_bench";
  command.synopsis = "[FILE NUM_ITEMS]";
  command.about =
      "Times bucket mining, the first bucket and one against the window, on FILE (default: a\n"
      "synthetic stream).\n";
  command.arguments = {"FILE", "NUM_ITEMS"};
  std::vector<std::string> args;
  const int parsed = varnel::tools::runTool([&] {
    // -1 marks a command line that was fully dealt with while parsing; it becomes exit status 0
    // below, and other nonzero values are passed on.
    if (!varnel::tools::parseCommandLine(command, argc, argv, 1, args)) return -1;
    if (args.size() == 1) {
      throw varnel::Failure("missing NUM_ITEMS\n" + varnel::tools::usageLine(command), 1);
    }
    if (args.size() == 2) {
      varnel::items =
          static_cast<int>(varnel::tools::wholeArgument(command, "NUM_ITEMS", args[1], 1));
    }
    return 0;
  });
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  if (!args.empty()) {
    // The working directory is already the scratch one, so a relative FILE would be resolved
    // there; hence the absolute path. run() names no data file, and both sources are put under the
    // same name.
    if (symlink(args[0].c_str(), "data.txt") != 0) return 1;
  } else {
    varnel::writeStream("data.txt", 2 * bucket);
  }
  varnel::debugFilePtr = std::fopen("debug.txt", "w");

  // The miner's progress lines are not wanted here; the figures go to standard error.
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  std::vector<std::string> lines;
  for (int expectedK : {3}) {
    for (int topK : {10, 100}) {
      const varnel::Figures f = varnel::run(topK, bucket, expectedK);
      char line[256];
      std::snprintf(line, sizeof line,
                    "topK %3d expectedK %d: first bucket %.3f s, later bucket %.3f s (its exact "
                    "miner run alone %.3f s, N %d, %d records), %d records retained",
                    topK, expectedK, f.first, f.later, f.minerAlone, f.request, f.exactRecords,
                    f.retained);
      lines.push_back(line);
    }
  }
  std::fclose(varnel::debugFilePtr);
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  return 0;
}
