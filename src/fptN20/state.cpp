// The miner's run state.
#include "fptN20.h"
#include "node_pool.h"

namespace varnel {

int realK = 0;
int threshold = kInitialThreshold;
std::vector<int> thresholdK;
std::vector<int> arrThresholdK;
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

void resetMinerState() {
  destroy();
  realK = 0;
  threshold = kInitialThreshold;
  headerTableSize = 0;
  startHeader = 0;
  round = 0;
}

}  // namespace varnel
