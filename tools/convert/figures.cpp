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
  std::fprintf(out, "repeated items %s: %lld\n", f.repeatsKept ? "kept" : "dropped",
               f.repeatedItems);
  std::fprintf(out, "configSample.txt line 1: %lld %lld 0.01 %lld %lld 0.5\n",
               std::min(kSuggestedN, f.distinctItems), std::min(kSuggestedExpectedK, f.longest),
               f.distinctItems, f.transactions);
}

void printNotes(std::FILE* out, const Figures& f) {
  if (f.looksConverted()) std::fprintf(out, "%s\n", kLooksConverted);
  if (f.commaItems > 0) {
    std::fprintf(out, "note: %lld items hold a comma (items separated by commas: --format comma)\n",
                 f.commaItems);
  }
  if (f.headerLikeLine > 0) {
    std::fprintf(out,
                 "note: line %lld starts with '@' or '#' and was read as a basket (a header or "
                 "comment line: --format header)\n",
                 f.headerLikeLine);
  }
}

}  // namespace varnel::convert
