// Placeholder until the exact miner lands.
#include "fptN20.h"

namespace varnel {

TransactionReader::TransactionReader() : impl_(nullptr) {}
TransactionReader::~TransactionReader() {}
// Fails for every path, so a caller that tests the result, as takeParsedRange does, goes to its
// cannot-open branch.
bool TransactionReader::open(const std::string&, int) { return false; }
int TransactionReader::next(std::vector<int>&) { return 0; }
int TransactionReader::skip() { return 0; }
int TransactionReader::index() const { return 0; }
void TransactionReader::close() {}

// Mines nothing but keeps one entry per size: numSize 3 gives three zero counts and three empty
// results.
SizeResults processZEPO(const std::string&, int, int, int, int numSize,
                        std::vector<int>& sizeCount) {
  sizeCount.assign(numSize, 0);
  return SizeResults(numSize);
}

void input(const std::string&, int) {}

}  // namespace varnel
