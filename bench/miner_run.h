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

// Writes configSample.txt in the working directory for dataPath (itemCount items, transCount as the
// configured transaction count), then runs processZEPO over count transactions from first.
// Failures propagate as varnel::Failure.
MinerRun runMiner(const std::string& dataPath, int itemCount, int transCount, int topN, int sizes,
                  int first, int count);

// The first pass alone over count transactions from first, as a run with topN and sizes would
// make it (configuration globals set as input sets them), output silenced; the run state is
// released afterwards. Failures propagate as varnel::Failure.
void runFirstPass(const std::string& dataPath, int itemCount, int topN, int sizes, int first,
                  int count);

// What a raw parse of a transaction file saw.
struct ParseFigures {
  long long transactions = 0;
  long long items = 0;
  long long itemSum = 0;  // keeps the parse from being optimised away
};
// Reads and parses every number of the file with the transaction reader, and nothing else.
// Failures (a bad file) propagate as varnel::Failure.
ParseFigures rawParse(const std::string& dataPath, int itemCount);

// A fingerprint of a result: every item and support, in order.
std::uint64_t fingerprint(const MinerRun& run);

// The result as text, one itemset per line, sizes in order.
std::string describe(const MinerRun& run);

}  // namespace varnel::bench
