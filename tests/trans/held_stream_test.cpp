// The stream pipeline on buckets held in memory against the same pipeline on the transaction
// file, on every completed golden and recorded run: the same lines, the same window after every
// bucket, the same answers and the same exact result over the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"
#include "trans.h"

namespace varnel::testing {
namespace {

// What one way through the stream gave.
struct Trace {
  std::string lines;                 // reportOut and debugFilePtr, CPU times masked
  std::vector<EntryCounts> entries;  // noOfEntry after every bucket
  std::vector<std::string> windows;  // every retained record of the window after every bucket
  std::vector<std::string> answers;  // the answer after every bucket
  std::string exact;                 // the exact top K over the last window
};

std::string listed(const Window& window, const EntryCounts& entries) {
  std::string text;
  for (std::size_t r = 0; r < entries.size(); ++r) {
    for (std::size_t s = 0; s < entries[r].size(); ++s) {
      for (int j = 0; j < entries[r][s]; ++j) {
        const Itemset& record = window[r][s][j];
        for (int item : record.items) text += std::to_string(item) + " ";
        text += ":" + std::to_string(record.support) + "\n";
      }
    }
  }
  return text;
}

std::string listed(const Answer& answer) {
  std::string text;
  for (const std::vector<BoundedItemset>& size : answer) {
    for (const BoundedItemset& itemset : size) {
      for (int item : itemset.items) text += std::to_string(item) + " ";
      text += std::to_string(itemset.min) + " " + std::to_string(itemset.max) + "\n";
    }
    text += "|\n";
  }
  return text;
}

std::string listed(const SizeResults& result, const std::vector<int>& counts) {
  std::string text;
  for (std::size_t s = 0; s < counts.size(); ++s) {
    for (int j = 0; j < counts[s]; ++j) {
      for (int item : result[s][j].items) text += std::to_string(item) + " ";
      text += ":" + std::to_string(result[s][j].support) + "\n";
    }
    text += "|\n";
  }
  return text;
}

std::string contents(FILE* fp) {
  std::fflush(fp);
  std::rewind(fp);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, fp)) > 0;) text.append(chunk, n);
  return text;
}

// The stream of params, its buckets from the file or (held) cut from the file's transactions as
// written, repeats and all: the miner applies the setting's rules to both.
Trace runStream(const RunParams& params, bool held) {
  Trace trace;
  FILE* out = std::tmpfile();
  FILE* debug = std::tmpfile();
  {
    const int sizes = params.head.expectedK;
    const std::vector<double> weights(sizes, 1.0);
    StreamScope scope(params, out, debug);
    std::vector<Baskets> buckets;
    if (held) {
      TransactionReader reader;
      EXPECT_TRUE(reader.open(params.head.dataFile, params.head.numItem, Repeats::kKeep));
      std::vector<int> items;
      for (int q = 0; q <= params.curBucketNo; ++q) {
        Baskets& bucket = buckets.emplace_back();
        for (int t = 0; t < params.bucketSize; ++t) {
          reader.next(items);
          bucket.add(items);
        }
      }
    }
    StreamSteps fromFile(params.head.dataFile, params.noOfBucket, params.bucketSize,
                         params.curBucketNo, params.head.N, sizes, weights);
    StreamSteps fromMemory(params.noOfBucket, params.bucketSize, params.head.N, sizes, weights,
                           true);
    StreamSteps& steps = held ? fromMemory : fromFile;
    std::vector<int> counts;
    for (int q = 0; q <= params.curBucketNo; ++q) {
      if (held) {
        steps.addBucket(buckets[q], counts);
      } else {
        steps.addBucket(counts);
      }
      trace.entries.push_back(noOfEntry);
      trace.windows.push_back(listed(windowResults, noOfEntry));
      trace.answers.push_back(listed(steps.answer(counts)));
    }
    std::vector<int> exactCounts;
    const SizeResults exact =
        mine(scope.minerParams(steps.windowSource(), params.head.N, params.legacy), exactCounts);
    trace.exact = listed(exact, exactCounts);
    trace.exact += "first " + std::to_string(steps.firstInWindow()) + ", " +
                   std::to_string(steps.windowTransactions()) + " transactions\n";
  }
  trace.lines = maskCpuTimes(contents(out)) + "----\n" + contents(debug);
  std::fclose(out);
  std::fclose(debug);
  return trace;
}

class HeldStreamTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldStreamTest, HeldBucketsGiveWhatTheFileGives) {
  const std::string dir = std::string(GetParam()) + "/";
  writeFile("configSample.txt", readFile(dataPath(dir + "configSample.txt")));
  writeFile("data.txt", readFile(dataPath(dir + "data.txt")));
  const RunParams params = readRunParams("configSample.txt");
  const Trace file = runStream(params, false);
  const Trace memory = runStream(params, true);
  EXPECT_EQ(memory.lines, file.lines);
  ASSERT_EQ(memory.entries.size(), file.entries.size());
  for (std::size_t q = 0; q < file.entries.size(); ++q) {
    EXPECT_EQ(memory.entries[q], file.entries[q]) << "bucket " << q;
    EXPECT_EQ(memory.windows[q], file.windows[q]) << "bucket " << q;
    EXPECT_EQ(memory.answers[q], file.answers[q]) << "bucket " << q;
  }
  EXPECT_EQ(memory.exact, file.exact);
}

// Every run of the golden sets and the recorded runs that completes.
#define VARNEL_RUNS(name) "golden/" name, "golden-legacy/" name
const char* const kRuns[] = {VARNEL_RUNS("basic"),
                             VARNEL_RUNS("config_joined_one_line"),
                             VARNEL_RUNS("empty_size_then_triples"),
                             VARNEL_RUNS("empty_transactions"),
                             VARNEL_RUNS("evict_many"),
                             VARNEL_RUNS("k4_groups"),
                             VARNEL_RUNS("n4097_one_line"),
                             VARNEL_RUNS("n4097_stream"),
                             VARNEL_RUNS("n5_k5_ties"),
                             VARNEL_RUNS("n_asked_saturated"),
                             VARNEL_RUNS("numtrans_at_bucket_size"),
                             VARNEL_RUNS("numtrans_below_range"),
                             VARNEL_RUNS("only_bucket0"),
                             VARNEL_RUNS("repeated_items_set"),
                             VARNEL_RUNS("ties_left_out_chess"),
                             VARNEL_RUNS("ties_left_out_retail"),
                             VARNEL_RUNS("window_of_one"),
                             "recorded/repeats_in_bucket",
                             "recorded/repeats_in_bucket_legacy"};
#undef VARNEL_RUNS

std::string caseName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '/' || c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Completed, HeldStreamTest, ::testing::ValuesIn(kRuns), caseName);

}  // namespace
}  // namespace varnel::testing
