// The benchmarks' transaction files.
#include "bench_files.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace varnel::bench {

namespace {

// Only size, basket length, pattern length and item count are set here; the remaining fields keep
// the defaults of BasketParameters.
generate::BasketParameters classic(int transactions, double length, double pattern) {
  generate::BasketParameters p;
  p.transactions = transactions;
  p.averageLength = length;
  p.averagePattern = pattern;
  p.items = 1000;
  return p;
}

BenchFile generated(const std::string& dir, const std::string& name,
                    const generate::BasketParameters& p, std::vector<int> topN) {
  BenchFile file{name, dir + "/" + name + ".txt", p.items, p.transactions, std::move(topN)};
  // A failed write is reported through an empty path while the entry stays in the list, so a
  // caller has to test path before using the file.
  if (!ensureGenerated(file.path, p)) file.path.clear();
  return file;
}

}  // namespace

bool ensureGenerated(const std::string& path, const generate::BasketParameters& p) {
  // Any readable file of that name is accepted, whatever parameters wrote it; after a change to p
  // the old file must go, or the name must change.
  if (access(path.c_str(), R_OK) == 0) return true;
  // Written under a second name and renamed once complete, so an interrupted run leaves only the
  // .partial file, which the check above does not take for a finished one.
  const std::string partial = path + ".partial";
  if (!generate::writeBaskets(partial, generate::generateBaskets(p))) return false;
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

std::vector<BenchFile> syntheticFiles(const std::string& dir) {
  return {generated(dir, "T10I4D100K-synthetic", classic(100000, 10, 4), {10, 100, 1000}),
          generated(dir, "T40I10D100K-synthetic", classic(100000, 40, 10), {10, 100, 1000}),
          generated(dir, "click-stream-36K", generate::clickStreamShape(), {100, 1000})};
}

std::vector<BenchFile> publicFiles(const std::string& dir) {
  const BenchFile known[] = {
      {"T10I4D100K", "T10I4D100K.txt", 870, 100000, {100}},
      {"retail", "retail.txt", 16470, 88162, {100}},
      {"mushroom", "mushroom.txt", 119, 8124, {100}},
      {"chess", "chess.txt", 75, 3196, {75}},
      {"connect", "connect.txt", 129, 67557, {100}},
  };
  std::vector<BenchFile> found;
  // Copied by value because the table is const: path holds a bare file name there and gets its
  // directory on the copy.
  for (BenchFile file : known) {
    file.path = dir + "/" + file.path;
    if (access(file.path.c_str(), R_OK) == 0) found.push_back(file);
  }
  return found;
}

}  // namespace varnel::bench
