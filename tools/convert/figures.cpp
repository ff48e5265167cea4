/*
 * Turns the figures of a finished conversion into text. printFigures writes its lines
 * unconditionally and ends with a suggested configuration line, while printNotes writes only the
 * notes whose figure calls for one. Both only read the figures, so they can be called in either
 * order.
 */
#include <algorithm>

#include "convert.h"

namespace varnel::convert {

namespace {

// Starting values of the suggested configuration: the program's example uses the top 10
// itemsets of sizes 1 to 4; the support fraction and decreaseRate are read and not used.
constexpr long long kSuggestedN = 10;
// An upper limit, like kSuggestedN: printFigures lowers both when the data is smaller.
constexpr long long kSuggestedExpectedK = 4;

}  // namespace

// Without transactions the average is 0 instead of a division by zero; 10 items in 3 transactions
// print as 3.3333.
double Figures::averageLength() const {
  return transactions == 0 ? 0.0
                           : static_cast<double>(totalItems) / static_cast<double>(transactions);
}

void printFigures(std::FILE* out, const Figures& f) {
  std::fprintf(out, "transactions: %lld\n", f.transactions);
  std::fprintf(out, "distinct items: %lld\n", f.distinctItems);
  // The last branch takes every order other than kNumeric and kFrequency, so a new order needs its
  // own case here.
  std::fprintf(out, "items numbered: %s\n",
               f.order == ItemOrder::kNumeric
                   ? (f.idsKept ? "by value (each keeps its number)" : "by value")
               : f.order == ItemOrder::kFrequency ? "most frequent first"
                                                  : "in order of first appearance");
  std::fprintf(out, "longest transaction: %lld\n", f.longest);
  std::fprintf(out, "average transaction length: %.4f\n", f.averageLength());
  std::fprintf(out, "repeated items %s: %lld\n", f.repeatsKept ? "kept" : "dropped",
               f.repeatedItems);
  // With 6 distinct items, a longest transaction of 3 and 100 transactions, the line reads "6 3
  // 0.01 6 100 0.5": 10 is cut to 6 and 4 to 3.
  std::fprintf(out, "configSample.txt line 1: %lld %lld 0.01 %lld %lld 0.5\n",
               std::min(kSuggestedN, f.distinctItems), std::min(kSuggestedExpectedK, f.longest),
               f.distinctItems, f.transactions);
}

void printNotes(std::FILE* out, const Figures& f) {
  if (f.looksConverted()) std::fprintf(out, "%s\n", kLooksConverted);
  if (f.blankLines > 0) {
    std::fprintf(out, "note: %lld blank %s skipped (no transaction is empty)\n", f.blankLines,
                 f.blankLines == 1 ? "line" : "lines");
  }
  if (f.emptyFields > 0) {
    std::fprintf(out, "note: %lld empty %s skipped\n", f.emptyFields,
                 f.emptyFields == 1 ? "field" : "fields");
  }
  if (f.quotedLineEnds > 0) {
    std::fprintf(out, "note: %lld line %s inside quotes read as a blank (a name is one line)\n",
                 f.quotedLineEnds, f.quotedLineEnds == 1 ? "end" : "ends");
  }
  // This figure is a line number, not a count, and 0 means that no such line was found;
  // headerLikeLine below works the same way.
  if (f.headerLine > 0) {
    std::fprintf(out,
                 "note: line %lld looks like a header line (none of its items is a number or "
                 "comes again) and was read as a basket: --header skips it\n",
                 f.headerLine);
  }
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
