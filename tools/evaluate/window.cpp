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

std::vector<int> recount(const std::string& dataPath, int numItems, WindowRange range,
                         const std::vector<std::vector<int>>& itemsets, int& repeats) {
  // Each itemset is looked at only in transactions that hold its smallest item.
  std::vector<std::vector<std::size_t>> bySmallest(numItems);
  for (std::size_t k = 0; k < itemsets.size(); ++k) {
    const auto& items = itemsets[k];
    if (!items.empty()) bySmallest[*std::min_element(items.begin(), items.end())].push_back(k);
  }
  std::vector<int> supports(itemsets.size(), 0);
  std::vector<std::uint8_t> held(numItems, 0);
  std::vector<int> items;
  TransactionReader reader;
  if (!reader.open(dataPath, numItems)) failCantOpenDataFile(dataPath);
  reader.skipTo(range.first);
  repeats = 0;
  for (int t = 0; t < range.count; ++t) {
    reader.next(items);
    std::sort(items.begin(), items.end());
    const auto end = std::unique(items.begin(), items.end());
    if (end != items.end()) ++repeats;
    items.erase(end, items.end());
    for (int item : items) held[item] = 1;
    for (int item : items) {
      for (std::size_t k : bySmallest[item]) {
        const auto& wanted = itemsets[k];
        if (std::all_of(wanted.begin(), wanted.end(), [&](int i) { return held[i] != 0; })) {
          ++supports[k];
        }
      }
    }
    for (int item : items) held[item] = 0;
  }
  reader.close();
  return supports;
}

}  // namespace varnel::evaluate
