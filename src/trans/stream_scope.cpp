// The stream pipeline's run globals, set for a caller below the file interface and put back.
#include <utility>

#include "trans.h"

namespace varnel {

// Lends the stream pipeline's globals to one run for as long as the scope lives. The constructor
// saves the scalars and swaps the containers into members before applying the run's parameters;
// the destructor puts both back. In between, minerParams builds miner settings from the scope's
// own head.
StreamScope::StreamScope(const RunParams& params, FILE* out, FILE* debug)
    : head_(params.head),
      memoryUsage_(memoryUsage),
      f1_(f1),
      round_(round),
      runKind_(runKind),
      nAsked_(nAsked) {
  window_.swap(windowResults);
  entries_.swap(noOfEntry);
  floors_.swap(windowFloors);
  thresholds_.swap(lastBucketThresholds);
  applyRunParams(params);
  runConfig = CheckedConfig();
  // Points into this object, so the pointer is good only while the scope lives.
  givenConfig = &head_;
  reportOut = out;
  debugFilePtr = debug;
  countFilePtr = nullptr;
}

StreamScope::~StreamScope() {
  // A second swap returns the caller's rows without copying; the run's rows die with the members.
  window_.swap(windowResults);
  entries_.swap(noOfEntry);
  floors_.swap(windowFloors);
  thresholds_.swap(lastBucketThresholds);
  memoryUsage = memoryUsage_;
  f1 = f1_;
  round = round_;
  runKind = runKind_;
  nAsked = nAsked_;
}

MinerParams StreamScope::minerParams(const TransactionSource& source, int topN,
                                     bool legacySetting) const {
  MinerParams miner = minerParams(source.first, source.count, topN, legacySetting);
  // Otherwise only first and count describe the transactions.
  if (source.held) miner.source = source;
  return miner;
}

MinerParams StreamScope::minerParams(int first, int count, int topN, bool legacySetting) const {
  MinerParams miner;
  miner.config = head_;
  miner.legacy = legacySetting;
  miner.first = first;
  miner.count = count;
  miner.topN = topN;
  miner.sizes = head_.expectedK;
  return miner;
}

}  // namespace varnel
