// A miner run: the steps in order, and the release of the working state.
#include <climits>
#include <cstdio>

#include "fptN20.h"
#include "header_table.h"
#include "main_tree.h"
#include "node_pool.h"
#include "parsed_range.h"

namespace varnel {

namespace {

// Releases the working state when a failure unwinds out of a run.
struct ReleaseOnFailure {
  bool done = false;
  ~ReleaseOnFailure() {
    if (!done) destroy();
  }
};

}  // namespace

void processZEPOLists(const std::string& path, int a, int b, int topN, int numSize,
                      std::vector<int>& sizeCount, FlatResults& result, RunKind kind) {
  processZEPOLists(path, TransactionSource::fileRange(a, b), topN, numSize, sizeCount, result,
                   kind);
}

void processZEPOLists(const std::string& path, const TransactionSource& source, int topN,
                      int numSize, std::vector<int>& sizeCount, FlatResults& result, RunKind kind) {
  // The items of the lists result holds from an earlier run are the storage this run's lists
  // grow in.
  for (std::size_t s = 0; s < result.sizes.size(); ++s) {
    recycleListItems(static_cast<int>(s), result.sizes[s].items);
  }
  input(path, topN);
  runKind = kind;
  nAsked = topN;
  // With sound results a bucket run lists itemsets of every support: with numTrans at or below
  // the bucket's size the cap would hide itemsets that no miss bound covers.
  if (soundBucketRun()) oldThreshold = INT_MAX;
  ReleaseOnFailure release;
  mostHeld.clear();
  const CpuSample start = takeCpuSample();
  pass1(source);
  startHeader = headerTableSize / 2;
  reportf(reportOut, "startHeader=%d\n", startHeader);
  // With N below 1 there is nothing to rank against: the run reads and checks its range but
  // mines nothing. Below size 2 nothing is admitted, so no tree is needed.
  MainTree mainTree;
  if (N >= 1) {
    StartThresholds startThresholds;
    if (realK >= 2) buildMainTree(source, mainTree, &startThresholds);
    startThresholds.finish();
  }
  ++round;
  if (N >= 1) {
    // A sound bucket run's lists do not depend on where its thresholds start, as long as no
    // start passes the final threshold; starting from the last bucket run's saves the way up,
    // and a guess that turns out too high (fewer than N listed above it) is mined again from
    // the tree's starts.
    std::vector<int> starts;
    const bool guessed = soundBucketRun() && guessStarts(starts);
    // Every other run keeps its lists within their bound by leaving tie groups out, and mines
    // again the sizes whose answer turns out to need one.
    deferTies = !soundBucketRun();
    if (deferTies) starts = thresholdK;
    growMainTree(mainTree);
    if (deferTies && tiesDeferredInAnswer()) {
      mineDeferredTies(starts, [&mainTree] { growMainTree(mainTree); });
    }
    deferTies = false;
    if (guessed && !guessesHeld(starts)) {
      restartFrom(starts);
      growMainTree(mainTree);
    }
    if (soundBucketRun()) rememberBucketThresholds();
  }
  const CpuSample end = takeCpuSample();
  takeZEPOLists(numSize, sizeCount, result);
  result.itemListedTwice = mainTree.repeats;
  destroy();
  release.done = true;

  printCpuTimes(reportOut, "build tree time:\n", start, end);
}

SizeResults processZEPO(const std::string& path, int a, int b, int topN, int numSize,
                        std::vector<int>& sizeCount) {
  FlatResults flat;
  processZEPOLists(path, a, b, topN, numSize, sizeCount, flat);
  return sizeResultsOf(flat);
}

void destroy() {
  deferTies = false;
  releaseLargeLists();
  std::vector<int>().swap(numLarge);
  std::vector<int>().swap(support1);
  std::vector<int>().swap(largeItem1);
  std::vector<int>().swap(limit);
  if (root != nullptr) destroyTree(root, 1);
  root = nullptr;
  nodePool.clear();
  headerTableLink = HeaderTable{};
  std::vector<int>().swap(thresholdK);
  std::vector<int>().swap(arrThresholdK);
  parsedRange.clear();
}

}  // namespace varnel
