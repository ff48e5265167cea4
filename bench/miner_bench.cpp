// Google Benchmark of the exact miner on a synthetic basket file of 100,000 transactions over
// 1,000 items (average length 10, average pattern length 4, 2,000 patterns), sizes up to 4.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "basket_generator.h"
#include "miner_run.h"

namespace {

constexpr int kTransactions = 100000;
constexpr int kItems = 1000;
constexpr int kSizes = 4;

// The synthetic file, written once into a scratch working directory.
const std::string& dataFile() {
  static const std::string path = [] {
    static char scratch[] = "/tmp/varnel-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
    varnel::bench::BasketParameters p;
    p.transactions = kTransactions;
    p.items = kItems;
    const std::string file = std::string(scratch) + "/T10I4D100K-synthetic.txt";
    if (!varnel::bench::writeBaskets(file, varnel::bench::generateBaskets(p))) std::abort();
    return file;
  }();
  return path;
}

void BM_processZEPO(benchmark::State& state) {
  const int topN = static_cast<int>(state.range(0));
  const std::string& file = dataFile();
  for (auto _ : state) {
    varnel::bench::MinerRun run;
    const int status = varnel::runGuarded([&] {
      run =
          varnel::bench::runMiner(file, kItems, kTransactions + 1, topN, kSizes, 0, kTransactions);
      return 0;
    });
    if (status != 0) {
      state.SkipWithError("the miner failed");
      break;
    }
    benchmark::DoNotOptimize(run.counts.data());
    state.counters["itemsets"] =
        static_cast<double>(run.counts[0] + run.counts[1] + run.counts[2] + run.counts[3]);
  }
}
BENCHMARK(BM_processZEPO)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
