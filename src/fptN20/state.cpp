// The miner's run state.
#include "fptN20.h"
#include "header_table.h"
#include "node_pool.h"
#include "parsed_range.h"
#include "transaction_index.h"

namespace varnel {

int realK = 0;
RunKind runKind = RunKind::kExact;
int nAsked = 0;
bool deferTies = false;
std::vector<std::size_t> mostHeld;
void (*miningTick)() = nullptr;
std::uint32_t miningTicks = 0;
// recomputeThreshold makes this the smallest of thresholdK[1] .. thresholdK[realK - 1], so 7, 4
// and 5 there give 4.
int threshold = kInitialThreshold;
std::vector<int> thresholdK;
std::vector<int> arrThresholdK;
// Outlives destroy, because guessStarts can raise the next bucket run's starts to these values
// less kGuessMargin: 9 here gives a start of 8.
std::vector<int> lastBucketThresholds;
std::vector<int> support1;
std::vector<int> largeItem1;
std::vector<int> limit;
std::vector<int> numLarge;
std::vector<LargeList> largeItemset;
int headerTableSize = 0;
HeaderTable headerTableLink;
int startHeader = 0;
FPNode* root = nullptr;
int round = 0;
NodePool nodePool;
ParsedRange parsedRange;
TransactionIndex transactionIndex;
TransactionIndex setsTransactionIndex;
std::int64_t indexSettleNanoseconds = kIndexSettleNanoseconds;
std::int64_t transactionsParsed = 0;

// destroy frees a run's lists, tree and parsed range but keeps the transaction indexes and the
// last bucket thresholds, so they are cleared here.
void resetMinerState() {
  destroy();
  realK = 0;
  runKind = RunKind::kExact;
  nAsked = 0;
  deferTies = false;
  mostHeld.clear();
  threshold = kInitialThreshold;
  headerTableSize = 0;
  startHeader = 0;
  round = 0;
  lastBucketThresholds.clear();
  transactionIndex.clear();
  setsTransactionIndex.clear();
  indexSettleNanoseconds = kIndexSettleNanoseconds;
  transactionsParsed = 0;
}

}  // namespace varnel
