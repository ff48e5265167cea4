#include "topn.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "config_tool.h"
#include "convert.h"
#include "fptN20.h"
#include "safe_file.h"
#include "scratch.h"
#include "varnel.h"

namespace varnel::topn {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// The converter's map: original identifier of every new one, in order.
std::vector<long long> readMap(const std::string& path, long long itemCount) {
  tools::refuseIrregularInput(path, "Can't open map file, ");
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) fail("Can't open map file, " + path + ".\n");
  std::vector<long long> original;
  long long fresh = 0;
  long long old = 0;
  int got = 0;
  while ((got = std::fscanf(in, "%lld %lld", &fresh, &old)) == 2) {
    if (fresh != static_cast<long long>(original.size())) break;
    original.push_back(old);
  }
  const bool complete = got == EOF && !std::ferror(in);
  std::fclose(in);
  if (!complete) {
    fail("Invalid map file, " + path + ", line " + std::to_string(original.size() + 1) +
         ": not 'NEW ORIGINAL' with NEW counting up from 0.\n");
  }
  if (static_cast<long long>(original.size()) < itemCount) {
    fail("Map file " + path + " lists " + std::to_string(original.size()) +
         " items; the data holds item " + std::to_string(itemCount - 1) + ".\n");
  }
  return original;
}

}  // namespace

std::vector<TopItemset> mineTopN(const TopnOptions& o) {
  if (o.topN < 1 || o.sizes < 1) fail("-n and -k must be at least 1.\n");
  // Only a file in another format needs a place of its own: its conversion.
  std::unique_ptr<tools::ScratchDir> scratch;
  std::string data = o.input;
  std::vector<long long> original;
  long long transactions = 0;
  long long numItem = 0;
  if (o.varnelFormat) {
    config::DataFigures figures = config::scanDataFile(o.input);
    if (!figures.problem.empty()) {
      fail("Invalid data file, " + o.input + ", transaction " +
           std::to_string(figures.problemTransaction) + ": " + figures.problem + ".\n");
    }
    transactions = figures.transactions;
    numItem = figures.numItem;
    if (!o.mapPath.empty()) original = readMap(o.mapPath, numItem);
  } else {
    if (!o.mapPath.empty()) fail("--map goes with --format varnel: lines keep their items.\n");
    scratch = std::make_unique<tools::ScratchDir>("varnel-topn");
    data = scratch->file("data.txt");
    const convert::Figures figures =
        convert::convertFile(o.input, data, scratch->file("map.txt"), o.format);
    transactions = figures.transactions;
    numItem = figures.distinctItems;
    if (figures.looksConverted())
      std::fprintf(stderr, "%s (--format varnel)\n", convert::kLooksConverted);
    original = readMap(scratch->file("map.txt"), numItem);
  }
  const long long last = o.last < 0 ? transactions - 1 : o.last;
  if (o.first > last || last >= transactions) {
    fail("The range " + std::to_string(o.first) + ".." + std::to_string(last) + " is not within " +
         "the file's " + std::to_string(transactions) + " transactions.\n");
  }
  if (numItem < 1) fail("The file holds no items.\n");
  if (last + 2 > INT32_MAX) fail("The file holds more transactions than the miner can count.\n");
  const long long count = last - o.first + 1;

  // numTrans one above the range: no support reaches it, so every itemset is listable.
  MinerParams params;
  params.config.N = o.topN;
  params.config.expectedK = o.sizes;
  params.config.numItem = static_cast<int>(numItem);
  params.config.numTrans = static_cast<int>(count + 1);
  params.config.dataFile = data;
  params.first = static_cast<int>(o.first);
  params.count = static_cast<int>(count);
  params.topN = o.topN;
  params.sizes = o.sizes;
  std::vector<int> counts;
  const SizeResults result = mine(params, counts);
  std::vector<TopItemset> itemsets;
  for (std::size_t s = 0; s < counts.size(); ++s) {
    std::vector<TopItemset> size;
    for (int e = 0; e < counts[s]; ++e) {
      TopItemset itemset;
      for (int item : result[s][e].items) {
        itemset.items.push_back(original.empty() ? item : original[item]);
      }
      std::sort(itemset.items.begin(), itemset.items.end());
      itemset.support = result[s][e].support;
      size.push_back(itemset);
    }
    std::sort(size.begin(), size.end(), [](const TopItemset& a, const TopItemset& b) {
      return a.support != b.support ? a.support > b.support : a.items < b.items;
    });
    itemsets.insert(itemsets.end(), size.begin(), size.end());
  }
  return itemsets;
}

void printItemsets(std::FILE* out, const std::vector<TopItemset>& itemsets) {
  for (const TopItemset& itemset : itemsets) {
    for (long long item : itemset.items) std::fprintf(out, "%lld ", item);
    std::fprintf(out, "(%d)\n", itemset.support);
  }
}

}  // namespace varnel::topn
