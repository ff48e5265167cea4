// The transaction files the benchmarks run on: synthetic ones written on demand, and the public
// benchmark files when a data directory holds them.
#pragma once

#include <string>
#include <vector>

#include "basket_generator.h"

namespace varnel::bench {

struct BenchFile {
  std::string name;
  std::string path;
  int items = 0;          // numItem
  int transactions = 0;   // all of them: the miner takes the whole file as one range
  std::vector<int> topN;  // the N values the exact miner is timed with
};

// The classic sparse file (D 100,000, T 10, I 4, N 1,000 items) and a denser one (T 40, I 10),
// each timed with N = 10, 100 and 1,000; written into dir unless already there.
std::vector<BenchFile> syntheticFiles(const std::string& dir);
// The public files found in dir (T10I4D100K, retail, mushroom, chess, connect), each with
// N = 100 (75 for chess); the absent ones are left out.
std::vector<BenchFile> publicFiles(const std::string& dir);

// Writes the file of p at path unless a file is there already. Returns false on a write error.
bool ensureGenerated(const std::string& path, const generate::BasketParameters& p);

}  // namespace varnel::bench
