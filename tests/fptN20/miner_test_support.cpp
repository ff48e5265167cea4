/*
 * Resets the miner's global state around each test, writes its input files from tables and turns
 * mined itemsets into comparable text. A test writes its data and configuration before runMiner,
 * which reads configSample.txt by name, or sets the globals through configure.
 */
#include "miner_test_support.h"

#include <cstdio>

#include "config_text.h"

namespace varnel::testing {

std::string transactionsText(const Transactions& transactions) {
  std::string text;
  for (const std::vector<int>& t : transactions) {
    // The length comes first, so an empty transaction still gives a line: {{3, 4}, {}} becomes "2
    // 3 4" and then "0".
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
  tools::ConfigFields fields;
  fields.N = n;
  fields.expectedK = k;
  fields.numItem = items;
  fields.numTrans = transactions;
  fields.outFile = outFileName;
  fields.noOfBucket = 3;
  fields.bucketSize = 100;
  fields.curBucketNo = 5;
  writeFile("configSample.txt", tools::configFileText(fields));
}

void MinerTest::configure(int n, int k, int items, const std::string& data) {
  N = n;
  expectedK = k;
  numItem = items;
  dataFile = data;
}

GuardedRun runMiner(int a, int b, int topN, int numSize, SizeResults& result,
                    std::vector<int>& counts) {
  return runCaptured([&] {
    // Assigned only when processZEPO returns; a run that ends early leaves the caller's result as
    // it was.
    result = processZEPO("configSample.txt", a, b, topN, numSize, counts);
    return 0;
  });
}

// count must not exceed the number of records. Two records can read "1,2:5 3,4:4".
std::string describe(const ItemsetArray& records, int count) {
  std::string text;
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
