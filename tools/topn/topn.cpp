#include "topn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "config_tool.h"
#include "convert.h"
#include "fptN20.h"
#include "varnel.h"

namespace varnel::topn {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// A directory of its own for the miner's configuration, data and output file, removed with what
// it holds when the run ends.
class Scratch {
 public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // The miner reads the names of its configuration up to white space.
    if (base.find_first_of(" \t\n\r\v\f") != std::string::npos) base = "/tmp";
    std::string templ = base + "/varnel-topn-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
      fail("Can't create a scratch directory in " + base + ".\n");
    dir_ = name.data();
  }
  ~Scratch() {
    for (const char* file : {"configSample.txt", "data.txt", "map.txt", "out.txt"}) {
      unlink(path(file).c_str());
    }
    rmdir(dir_.c_str());
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string path(const char* file) const { return dir_ + "/" + file; }

 private:
  std::string dir_;
};

// Standard output to /dev/null for its lifetime: the miner prints its statistics there.
class Silence {
 public:
  Silence() {
    std::fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~Silence() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  int saved_ = -1;
};

// The converter's map: original identifier of every new one, in order.
std::vector<long long> readMap(const std::string& path, long long numItem) {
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
  if (static_cast<long long>(original.size()) < numItem) {
    fail("Map file " + path + " lists " + std::to_string(original.size()) +
         " items; the data holds item " + std::to_string(numItem - 1) + ".\n");
  }
  return original;
}

}  // namespace

std::vector<TopItemset> mineTopN(const TopnOptions& o) {
  if (o.topN < 1 || o.sizes < 1) fail("-n and -k must be at least 1.\n");
  Scratch scratch;
  const std::string data = scratch.path("data.txt");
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
    char* absolute = realpath(o.input.c_str(), nullptr);
    if (absolute == nullptr) fail("Can't open data file, " + o.input + ".\n");
    const bool linked = symlink(absolute, data.c_str()) == 0;
    std::free(absolute);
    if (!linked) fail("Can't link the data file into the scratch directory.\n");
    if (!o.mapPath.empty()) original = readMap(o.mapPath, numItem);
  } else {
    if (!o.mapPath.empty()) fail("--map goes with --format varnel: lines keep their items.\n");
    const convert::Figures figures =
        convert::convertFile(o.input, data, scratch.path("map.txt"), o.format);
    transactions = figures.transactions;
    numItem = figures.distinctItems;
    if (figures.looksConverted())
      std::fprintf(stderr, "%s (--format varnel)\n", convert::kLooksConverted);
    original = readMap(scratch.path("map.txt"), numItem);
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
  const std::string config = scratch.path("configSample.txt");
  {
    std::FILE* fp = std::fopen(config.c_str(), "w");
    if (fp == nullptr) fail("Can't create output file, " + config + ".\n");
    std::fprintf(fp, "%d %d 0.01 %lld %lld 0.5\n%s tree.txt %s\n1 %lld 0\n0.5\n", o.topN, o.sizes,
                 numItem, count + 1, data.c_str(), scratch.path("out.txt").c_str(), count);
    if (std::fclose(fp) != 0) fail("Can't write output file, " + config + ".\n");
  }
  resetRunParameters();
  std::vector<int> counts;
  SizeResults result;
  {
    Silence silence;
    result = processZEPO(config, static_cast<int>(o.first), static_cast<int>(count), o.topN,
                         o.sizes, counts);
  }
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
