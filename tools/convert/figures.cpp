#include <algorithm>

#include "convert.h"

namespace varnel::convert {

namespace {

// Starting values of the suggested configuration: the program's example uses the top 10
// itemsets of sizes 1 to 4; the support fraction and decreaseRate are read and not used.
constexpr long long kSuggestedN = 10;
constexpr long long kSuggestedExpectedK = 4;

}  // namespace

double Figures::averageLength() const {
  return transactions == 0 ? 0.0
                           : static_cast<double>(totalItems) / static_cast<double>(transactions);
}

void printFigures(std::FILE* out, const Figures& f) {
  std::fprintf(out, "transactions: %lld\n", f.transactions);
  std::fprintf(out, "distinct items: %lld\n", f.distinctItems);
  std::fprintf(out, "longest transaction: %lld\n", f.longest);
  std::fprintf(out, "average transaction length: %.4f\n", f.averageLength());
  std::fprintf(out, "empty transactions: %lld\n", f.emptyTransactions);
  std::fprintf(out, "repeated items: %lld\n", f.repeatedItems);
  std::fprintf(out, "configSample.txt line 1: %lld %lld 0.01 %lld %lld 0.5\n",
               std::min(kSuggestedN, f.distinctItems), std::min(kSuggestedExpectedK, f.longest),
               f.distinctItems, f.transactions);
  if (f.looksConverted()) std::fprintf(out, "%s\n", kLooksConverted);
}

}  // namespace varnel::convert
