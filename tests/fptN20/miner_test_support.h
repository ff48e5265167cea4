// Fixture and helpers of the miner's tests: a fresh working directory with the miner's run state
// reset, transaction files and configuration files written from tables.
#pragma once

#include <string>
#include <vector>

#include "fptN20.h"
#include "test_support.h"

namespace varnel::testing {

using Transactions = std::vector<std::vector<int>>;

// The transaction file text: one transaction per line, its length first.
std::string transactionsText(const Transactions& transactions);

class MinerTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes transactions to data.txt.
  void writeData(const Transactions& transactions);
  // Writes configSample.txt: N, expectedK, numItem and numTrans on line 1, then data.txt,
  // tree.txt and outFileName.
  void writeConfig(int n, int k, int items, int transactions,
                   const std::string& outFileName = "out.txt");
  // Sets the globals pass1 reads, as a run's input would.
  void configure(int n, int k, int items, const std::string& data = "data.txt");
};

// Runs processZEPO with standard output captured; result and counts receive its return values.
GuardedRun runMiner(int a, int b, int topN, int numSize, SizeResults& result,
                    std::vector<int>& counts);

// The itemsets of one size as "items:support" words, items in their stored order.
std::string describe(const ItemsetArray& records, int count);

}  // namespace varnel::testing
