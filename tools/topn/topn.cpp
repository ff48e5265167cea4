#include "topn.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "basket_stream.h"
#include "convert.h"
#include "fptN20.h"
#include "item_map.h"
#include "name_list.h"
#include "safe_file.h"
#include "transaction_scan.h"
#include "varnel.h"

namespace varnel::topn {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// The number of a whole number's name, or -1 for another name.
long long numberOf(const std::string& name) {
  if (name.empty() || name.size() > 18) return -1;
  long long value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Whether a file in the program's format is read into memory: standard input, a pipe or a
// device, which cannot be read twice (a regular file is mined from its ranges, as the program
// mines it).
bool readsInMemory(const std::string& input) {
  struct stat info;
  return input == "-" ||
         (stat(input.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
}

// The names of items 0 .. numItem - 1 of a file in the program's format: the map's, or the
// numbers themselves.
std::vector<std::string> numberedNames(const TopnOptions& o, long long numItem) {
  std::vector<std::string> names;
  if (!o.mapPath.empty()) {
    names = tools::readItemMap(o.mapPath);
    tools::checkMapCovers(o.mapPath, names, static_cast<int>(numItem - 1));
  } else {
    for (long long k = 0; k < numItem; ++k) names.push_back(std::to_string(k));
  }
  return names;
}

// Reads the baskets of o.input (standard input for "-") into held, numbering the items of the
// converter's formats as they come (an item's number only breaks ties inside the miner: the
// itemsets listed and their order follow from the names); names receives every item's name.
// Returns numItem.
long long readHeld(const TopnOptions& o, Baskets& held, std::vector<std::string>& names) {
  convert::BasketInput input(o.input, o.varnelFormat, o.format, o.skipHeader);
  std::vector<int> items;
  long long numItem = 0;
  while (input.next(items)) {
    for (const int item : items) numItem = std::max<long long>(numItem, item + 1LL);
    held.add(items);
  }
  if (o.varnelFormat) {
    names = numberedNames(o, numItem);
    return numItem;
  }
  const convert::BasketStream& stream = *input.baskets();
  if (stream.baskets() > 0 && stream.lengthPrefixed() == stream.baskets()) {
    std::fprintf(stderr, "%s (--format varnel)\n", convert::kLooksConverted);
  }
  for (int k = 0; k < stream.itemCount(); ++k) names.push_back(input.nameOf(k));
  return stream.itemCount();
}

}  // namespace

bool layoutNamed(const std::string& name, Layout& layout) {
  const std::pair<const char*, Layout> names[] = {{"items", Layout::kItems},
                                                  {"spmf", Layout::kSpmf},
                                                  {"tsv", Layout::kTsv},
                                                  {"json", Layout::kJson}};
  for (const auto& entry : names) {
    if (name == entry.first) {
      layout = entry.second;
      return true;
    }
  }
  return false;
}

bool itemBefore(const std::string& a, const std::string& b) {
  const long long x = numberOf(a);
  const long long y = numberOf(b);
  if ((x < 0) != (y < 0)) return x >= 0;
  if (x >= 0 && x != y) return x < y;
  return a < b;
}

std::vector<TopItemset> mineTopN(const TopnOptions& o) {
  if (o.topN < 1 || o.sizes < 1) fail("--top and --sizes must be at least 1.\n");
  // A basket file, and a file in the program's format that cannot be read twice, is read once
  // into memory and mined there; a regular file in the program's format is mined from its ranges.
  std::vector<std::string> names;
  long long transactions = 0;
  long long numItem = 0;
  if (o.varnelFormat && o.skipHeader) {
    fail("--header goes with a basket file: the program's format has none.\n");
  }
  if (!o.varnelFormat && !o.mapPath.empty()) {
    fail("--map goes with --format varnel: lines keep their items.\n");
  }
  Baskets held;
  const bool inMemory = !o.varnelFormat || readsInMemory(o.input);
  if (inMemory) {
    numItem = readHeld(o, held, names);
    transactions = held.size();
  } else {
    const tools::DataFigures figures = tools::scanTransactions(o.input);
    if (!figures.failure.empty()) fail(figures.failure + "\n");
    transactions = figures.transactions;
    numItem = figures.numItem;
    names = numberedNames(o, numItem);
  }
  const long long last = o.last < 0 ? transactions - 1 : o.last;
  if (o.first > last || last >= transactions) {
    fail("The range " + std::to_string(o.first) + ".." + std::to_string(last) + " is not within " +
         "the file's " + std::to_string(transactions) + " transactions.\n");
  }
  if (numItem < 1) fail("The file holds no items.\n");
  if (last + 2 > INT32_MAX) fail("The file holds more transactions than the miner can count.\n");
  const long long count = last - o.first + 1;

  // A range of what is held is held on its own.
  if (inMemory && (o.first > 0 || last + 1 < transactions)) {
    Baskets range;
    for (long long t = o.first; t <= last; ++t) {
      range.add(held.itemsOf(static_cast<int>(t)), held.lengthOf(static_cast<int>(t)));
    }
    std::swap(held, range);
  }

  // numTrans one above the range: no support reaches it, so every itemset is listable.
  MinerParams params;
  if (inMemory) params.source = TransactionSource::heldIn({&held});
  params.config.N = o.topN;
  params.config.expectedK = o.sizes;
  params.config.numItem = static_cast<int>(numItem);
  params.config.numTrans = static_cast<int>(count + 1);
  params.config.dataFile = o.input;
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
      for (int item : result[s][e].items) itemset.items.push_back(names[item]);
      std::sort(itemset.items.begin(), itemset.items.end(), itemBefore);
      itemset.support = result[s][e].support;
      size.push_back(itemset);
    }
    std::sort(size.begin(), size.end(), [](const TopItemset& a, const TopItemset& b) {
      if (a.support != b.support) return a.support > b.support;
      return std::lexicographical_compare(a.items.begin(), a.items.end(), b.items.begin(),
                                          b.items.end(), itemBefore);
    });
    itemsets.insert(itemsets.end(), size.begin(), size.end());
  }
  return itemsets;
}

void printItemsets(std::FILE* out, const std::vector<TopItemset>& itemsets, Layout layout) {
  if (layout == Layout::kJson) {
    std::fputs(itemsets.empty() ? "[" : "[\n", out);
    for (std::size_t k = 0; k < itemsets.size(); ++k) {
      const TopItemset& itemset = itemsets[k];
      std::fprintf(out, "{\"size\": %zu, \"items\": %s, \"support\": %d}%s\n", itemset.items.size(),
                   tools::nameList(itemset.items).c_str(), itemset.support,
                   k + 1 < itemsets.size() ? "," : "");
    }
    std::fputs("]\n", out);
    return;
  }
  if (layout == Layout::kTsv) {
    std::fputs("size\titems\tsupport\n", out);
    for (const TopItemset& itemset : itemsets) {
      std::fprintf(out, "%zu\t%s\t%d\n", itemset.items.size(),
                   tools::nameList(itemset.items).c_str(), itemset.support);
    }
    return;
  }
  for (const TopItemset& itemset : itemsets) {
    for (std::size_t k = 0; k < itemset.items.size(); ++k) {
      if (k > 0) std::fputc(' ', out);
      std::fputs(itemset.items[k].c_str(), out);
    }
    if (layout == Layout::kItems) std::fprintf(out, " (%d)\n", itemset.support);
    if (layout == Layout::kSpmf) std::fprintf(out, " #SUP: %d\n", itemset.support);
  }
}

}  // namespace varnel::topn
