#include "window.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config_text.h"
#include "scratch.h"
#include "varnel.h"

namespace varnel::evaluate {

namespace {

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) failCantOpenDataFile(path);
  return std::string(cwd) + "/" + path;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

SizeResults exactTopK(const std::string& dataPath, WindowRange range, int k, int sizes,
                      bool legacySetting, std::vector<int>& counts) {
  tools::ScratchDir scratch("varnel_evaluate");
  const std::string data = scratch.file("data.txt");
  if (symlink(absolutePath(dataPath).c_str(), data.c_str()) != 0) failCantOpenDataFile(dataPath);
  const std::string config = scratch.file("configSample.txt");
  tools::ConfigFields fields;
  fields.N = N;
  fields.expectedK = expectedK;
  fields.numItem = numItem;
  fields.numTrans = numTrans;
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.9g", static_cast<double>(decreaseRate));
  fields.decreaseRate = rate;
  fields.dataFile = data;
  fields.outFile = scratch.file("out.txt");
  tools::writeConfigFileText(config, fields);

  // The miner reads the scratch configuration into the run parameters; they are put back after.
  const bool setting = legacy;
  const CheckedConfig checked = runConfig;
  const ConfigHead head = currentConfigHead();
  const int wanted = N;
  legacy = legacySetting;
  runConfig = CheckedConfig();  // the scratch configuration names other files than the run's
  SizeResults result;
  try {
    tools::QuietStdout quiet;
    result = processZEPO(config, range.first, range.count, k, sizes, counts);
  } catch (const Failure& failure) {
    legacy = setting;
    runConfig = checked;
    applyConfigHead(head);
    N = wanted;
    std::string line = failure.line();
    replaceAll(line, data, dataPath);
    throw Failure(line, failure.status());
  }
  legacy = setting;
  runConfig = checked;
  applyConfigHead(head);
  N = wanted;
  return result;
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
