/*
 * Mines the exact top K over a range of transactions and recounts given itemsets there. recount
 * reads the range once and passes each transaction to SupportCounter::add, which marks its items
 * in held_ and tests only the itemsets filed under one of them.
 */
#include "window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "varnel.h"

namespace varnel::evaluate {

SizeResults exactTopK(const std::string& dataPath, WindowRange range, int k, int sizes,
                      bool legacySetting, std::vector<int>& counts) {
  MinerParams params;
  params.config = currentConfigHead();
  params.config.dataFile = dataPath;
  params.legacy = legacySetting;
  params.first = range.first;
  params.count = range.count;
  params.topN = k;
  params.sizes = sizes;
  return mine(params, counts);
}

SupportCounter::SupportCounter(int numItems, const std::vector<std::vector<int>>& itemsets)
    : itemsets_(itemsets),
      bySmallest_(static_cast<std::size_t>(numItems)),
      held_(static_cast<std::size_t>(numItems), 0),
      supports_(itemsets.size(), 0) {
  for (std::size_t k = 0; k < itemsets.size(); ++k) {
    const auto& items = itemsets[k];
    // An empty itemset is filed nowhere, so its support stays 0.
    if (!items.empty()) bySmallest_[*std::min_element(items.begin(), items.end())].push_back(k);
  }
}

bool SupportCounter::add(std::vector<int>& items) {
  std::sort(items.begin(), items.end());
  // unique only drops neighbours, hence the sort: 3 1 3 becomes 1 3 and counts as repeated.
  const auto end = std::unique(items.begin(), items.end());
  const bool repeated = end != items.end();
  items.erase(end, items.end());
  for (int item : items) held_[item] = 1;
  for (int item : items) {
    for (std::size_t k : bySmallest_[item]) {
      const auto& wanted = itemsets_[k];
      if (std::all_of(wanted.begin(), wanted.end(), [&](int i) { return held_[i] != 0; })) {
        ++supports_[k];
      }
    }
  }
  // Clears just the marks set above, leaving held_ all zero for the next call without a pass over
  // every item.
  for (int item : items) held_[item] = 0;
  return repeated;
}

std::vector<int> recount(const std::string& dataPath, int numItems, WindowRange range,
                         const std::vector<std::vector<int>>& itemsets, int& repeats) {
  SupportCounter counter(numItems, itemsets);
  std::vector<int> items;
  TransactionReader reader;
  if (!reader.open(dataPath, numItems)) failCantOpenDataFile(dataPath);
  reader.skipTo(range.first);
  repeats = 0;
  for (int t = 0; t < range.count; ++t) {
    reader.next(items);
    if (counter.add(items)) ++repeats;
  }
  reader.close();
  return counter.supports();
}

}  // namespace varnel::evaluate
