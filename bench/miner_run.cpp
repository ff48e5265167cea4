// Benchmark runs of the exact miner.
#include "miner_run.h"

#include <cstdio>

#include "config_text.h"
#include "scratch.h"

namespace varnel::bench {

MinerRun runMiner(const std::string& dataPath, int itemCount, int transCount, int topN, int sizes,
                  int first, int count) {
  tools::ConfigFields fields;
  fields.N = topN;
  fields.expectedK = sizes;
  fields.numItem = itemCount;
  fields.numTrans = transCount;
  fields.dataFile = dataPath;
  fields.noOfBucket = 1;
  fields.bucketSize = count > 0 ? count : 1;
  tools::writeConfigFileText("configSample.txt", fields);

  MinerRun run;
  tools::QuietStdout quiet;  // the miner prints its statistics
  const CpuSample start = takeCpuSample();
  run.result = processZEPO("configSample.txt", first, count, topN, sizes, run.counts);
  const CpuSample end = takeCpuSample();
  run.cpuSeconds = static_cast<double>(userSeconds(start, end)) + systemSeconds(start, end);
  return run;
}

std::uint64_t fingerprint(const MinerRun& run) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (std::size_t s = 0; s < run.counts.size(); ++s) {
    mix(static_cast<std::uint64_t>(run.counts[s]));
    for (int e = 0; e < run.counts[s]; ++e) {
      for (int item : run.result[s][e].items) mix(static_cast<std::uint32_t>(item));
      mix(static_cast<std::uint64_t>(run.result[s][e].support) << 32);
    }
  }
  return hash;
}

std::string describe(const MinerRun& run) {
  std::string text;
  for (std::size_t s = 0; s < run.counts.size(); ++s) {
    text += "size " + std::to_string(s + 1) + ": " + std::to_string(run.counts[s]) + "\n";
    for (int e = 0; e < run.counts[s]; ++e) {
      for (int item : run.result[s][e].items) text += std::to_string(item) + " ";
      text += "\t" + std::to_string(run.result[s][e].support) + "\n";
    }
  }
  return text;
}

void runFirstPass(const std::string& dataPath, int itemCount, int topN, int sizes, int first,
                  int count) {
  N = topN < itemCount ? topN : itemCount;
  expectedK = sizes;
  varnel::numItem = itemCount;
  dataFile = dataPath;
  tools::QuietStdout quiet;  // the miner prints its statistics
  pass1(first, count);
  destroy();
}

ParseFigures rawParse(const std::string& dataPath, int itemCount) {
  TransactionReader reader;
  if (!reader.open(dataPath, itemCount)) failCantOpenDataFile(dataPath);
  ParseFigures figures;
  // Room for the longest transaction the reader accepts, as the first pass reads them.
  std::vector<int> items(static_cast<std::size_t>(itemCount > 0 ? itemCount : 0));
  // The sum in four parts, which do not wait on each other: the parse's own cost, not the
  // sum's, is what is measured (one add after another took 5 instructions an item).
  long long sums[4] = {};
  while (!reader.atEnd()) {
    const int length = reader.readInto(items.data());
    ++figures.transactions;
    figures.items += length;
    int k = 0;
    for (; k + 4 <= length; k += 4) {
      for (int j = 0; j < 4; ++j) sums[j] += items[static_cast<std::size_t>(k + j)];
    }
    for (; k < length; ++k) sums[0] += items[static_cast<std::size_t>(k)];
  }
  figures.itemSum = sums[0] + sums[1] + sums[2] + sums[3];
  return figures;
}

}  // namespace varnel::bench
