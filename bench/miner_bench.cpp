// Google Benchmark of the exact miner, timed in-process: processZEPO over a whole file as one
// range, sizes up to 4, on the synthetic files (N = 10, 100 and 1,000) and on the public benchmark
// files when present (N = 100, 75 for chess); and, per file, the first pass alone next to a raw
// parse of the same file with the same reader.
//   varnel_miner_bench [--work_dir=DIR] [--data_dir=DIR] [benchmark flags]
// --work_dir holds the generated files (kept for later runs; a scratch directory by default);
// --data_dir is where the public files are looked for (none by default).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_files.h"
#include "miner_run.h"

namespace {

using varnel::bench::BenchFile;

constexpr int kSizes = 4;

void mine(benchmark::State& state, const BenchFile& file, int topN) {
  for (auto _ : state) {
    varnel::bench::MinerRun run;
    const int status = varnel::runGuarded([&] {
      run = varnel::bench::runMiner(file.path, file.items, file.transactions + 1, topN, kSizes, 0,
                                    file.transactions);
      return 0;
    });
    if (status != 0) {
      state.SkipWithError("the miner failed");
      break;
    }
    int itemsets = 0;
    for (int count : run.counts) itemsets += count;
    state.counters["itemsets"] = itemsets;
    state.counters["fingerprint_low"] =
        static_cast<double>(varnel::bench::fingerprint(run) & 0xffffffu);
  }
}

void firstPass(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    const int status = varnel::runGuarded([&] {
      varnel::bench::runFirstPass(file.path, file.items, 100, kSizes, 0, file.transactions);
      return 0;
    });
    if (status != 0) {
      state.SkipWithError("the first pass failed");
      break;
    }
  }
}

void rawParse(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    varnel::bench::ParseFigures figures;
    const int status = varnel::runGuarded([&] {
      figures = varnel::bench::rawParse(file.path, file.items);
      return 0;
    });
    if (status != 0) {
      state.SkipWithError("the parse failed");
      break;
    }
    benchmark::DoNotOptimize(figures.itemSum);
  }
}

// Takes --NAME=VALUE out of the arguments; empty when absent.
std::string takeFlag(int& argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
      value = argv[i] + prefix.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::string workDir = takeFlag(argc, argv, "work_dir");
  const std::string dataDir = takeFlag(argc, argv, "data_dir");
  if (workDir.empty()) {
    static char scratch[] = "/tmp/varnel-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 1;
    workDir = scratch;
  }
  // The miner writes its configuration and output file into the working directory.
  if (chdir(workDir.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", workDir.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);

  std::vector<BenchFile> files = varnel::bench::syntheticFiles(workDir);
  if (!dataDir.empty()) {
    for (const BenchFile& file : varnel::bench::publicFiles(dataDir)) files.push_back(file);
  }
  // Registered benchmarks keep references: the list must not move from here on.
  static const std::vector<BenchFile> registered = files;
  for (const BenchFile& file : registered) {
    if (file.path.empty()) {
      std::fprintf(stderr, "cannot write %s\n", file.name.c_str());
      return 1;
    }
    for (int topN : file.topN) {
      benchmark::RegisterBenchmark(("miner/" + file.name + "/N:" + std::to_string(topN)).c_str(),
                                   mine, file, topN)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("first_pass/" + file.name).c_str(), firstPass, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("raw_parse/" + file.name).c_str(), rawParse, file)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
