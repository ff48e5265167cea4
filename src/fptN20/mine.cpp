// A miner run on given values, below the configuration file.
#include "fptN20.h"

namespace varnel {

namespace {

// The miner's own globals that a run changes and that outlast it.
struct MinerGlobalsGuard {
  int savedRound = round;
  RunKind savedKind = runKind;
  int savedAsked = nAsked;
  ~MinerGlobalsGuard() {
    round = savedRound;
    runKind = savedKind;
    nAsked = savedAsked;
  }
};

}  // namespace

void mineLists(const MinerParams& params, std::vector<int>& sizeCount, FlatResults& result) {
  RunParamsGuard guard;
  MinerGlobalsGuard miner;
  givenConfig = &params.config;
  legacy = params.legacy;
  reportOut = params.stats;
  const TransactionSource source =
      params.source.held ? params.source : TransactionSource::fileRange(params.first, params.count);
  processZEPOLists(params.config.dataFile, source, params.topN, params.sizes, sizeCount, result);
}

SizeResults mine(const MinerParams& params, std::vector<int>& sizeCount) {
  FlatResults flat;
  mineLists(params, sizeCount, flat);
  return sizeResultsOf(flat);
}

}  // namespace varnel
