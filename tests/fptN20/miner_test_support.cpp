/*
 * Turns tables of transactions into the text files a miner run reads, and mined records back into
 * short strings that tests can compare. The fixture resets the miner's global state before and
 * after each test, so globals set by configure or by a run do not carry over.
 */
#include "miner_test_support.h"

#include <cstdio>

namespace varnel::testing {

// An empty transaction still gets its line: {{3, 4}, {}} becomes "2 3 4\n0\n".
std::string transactionsText(const Transactions& transactions) {
  std::string text;
  for (const std::vector<int>& t : transactions) {
    text += std::to_string(t.size());
    for (int item : t) text += " " + std::to_string(item);
    text += "\n";
  }
  return text;
}

void MinerTest::SetUp() {
  TempDirTest::SetUp();
  resetMinerState();
  runConfig = CheckedConfig();  // a miner run on its own reads its configuration unchecked
}

void MinerTest::TearDown() {
  resetMinerState();
  runConfig = CheckedConfig();
  TempDirTest::TearDown();
}

void MinerTest::writeData(const Transactions& transactions) {
  writeFile("data.txt", transactionsText(transactions));
}

void MinerTest::writeConfig(int n, int k, int items, int transactions,
                            const std::string& outFileName) {
  writeFile("configSample.txt", std::to_string(n) + " " + std::to_string(k) + " 0.01 " +
                                    std::to_string(items) + " " + std::to_string(transactions) +
                                    " 0.5\ndata.txt tree.txt " + outFileName + "\n3 100 5\n0.5\n");
}

void MinerTest::configure(int n, int k, int items, const std::string& data) {
  N = n;
  expectedK = k;
  numItem = items;
  dataFile = data;
}

GuardedRun runMiner(int a, int b, int topN, int numSize, SizeResults& result,
                    std::vector<int>& counts) {
  // Both outputs are captured by reference; result is assigned only once processZEPO returns, so a
  // run that ends early leaves its previous value.
  return runCaptured([&] {
    result = processZEPO("configSample.txt", a, b, topN, numSize, counts);
    return 0;
  });
}

std::string describe(const ItemsetArray& records, int count) {
  std::string text;
  // count bounds the loop and must not exceed the records held; items 2, 1 with support 3 give
  // "2,1:3".
  for (int e = 0; e < count; ++e) {
    if (!text.empty()) text += " ";
    for (std::size_t i = 0; i < records[e].items.size(); ++i) {
      text += (i == 0 ? "" : ",") + std::to_string(records[e].items[i]);
    }
    text += ":" + std::to_string(records[e].support);
  }
  return text;
}

}  // namespace varnel::testing
