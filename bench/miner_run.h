// Running the exact miner on a transaction file from a benchmark: a configuration file naming the
// data file in the working directory, the miner's standard output silenced, the result
// summarised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fptN20.h"

namespace varnel::bench {

struct MinerRun {
  SizeResults result;
  std::vector<int> counts;
  double cpuSeconds = 0;  // user + system time of the processZEPO call
};

// Writes configSample.txt in the working directory for dataPath (numItem items, numTrans as the
// configured transaction count), then runs processZEPO over count transactions from first.
// Failures propagate as varnel::Failure.
MinerRun runMiner(const std::string& dataPath, int numItem, int numTrans, int topN, int sizes,
                  int first, int count);

// A fingerprint of a result: every item and support, in order.
std::uint64_t fingerprint(const MinerRun& run);

// The result as text, one itemset per line, sizes in order.
std::string describe(const MinerRun& run);

}  // namespace varnel::bench
