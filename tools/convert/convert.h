// varnel_convert: turns a basket file (one basket a line, items as blank or comma separated
// non-negative integers, a blank line an empty basket; or "transaction item" pairs) into the
// program's transaction file (each transaction its length, then its items), renumbering the items
// densely to 0 .. numItem - 1 in increasing order of their original identifier, and reports the
// figures a configuration needs.
#pragma once

#include <cstdio>
#include <string>

#include "basket_source.h"

namespace varnel::convert {

// Figures of a converted file.
struct Figures {
  long long transactions = 0;
  long long distinctItems = 0;  // numItem of the converted file
  long long longest = 0;        // items in the longest transaction
  long long totalItems = 0;     // items over all transactions
  long long emptyTransactions = 0;
  // Occurrences of an item already listed earlier in the same transaction. They are kept: the
  // program counts every occurrence.
  long long repeatedItems = 0;
  // Baskets whose first number is the count of the numbers after it, as in the program's own
  // format (in the line formats only).
  long long lengthPrefixed = 0;
  // Every basket looks like a transaction of the program's format: the input may be one already.
  bool looksConverted() const { return transactions > 0 && lengthPrefixed == transactions; }

  double averageLength() const;
};

// Converts input to output in two streaming passes (the first collects the distinct identifiers,
// the second writes), keeping the order of the transactions and of the items in each. With a
// non-empty mapPath, also writes there one line "NEW ORIGINAL" per new identifier, in increasing
// order. format says how input lists its baskets. Returns the figures. Ends the run (throws
// Failure) on bad input or a file that cannot be read or written; no output or map file is left
// behind then.
Figures convertFile(const std::string& input, const std::string& output, const std::string& mapPath,
                    InputFormat format = InputFormat::kBlank);

// Writes the figures and a configSample.txt line 1 suggestion to out, one figure a line, and a
// note when the input looks like a transaction file of the program already.
void printFigures(std::FILE* out, const Figures& figures);
inline constexpr const char* kLooksConverted =
    "note: every line starts with the count of the items after it: the input may be in the "
    "program's transaction format already";

// The whole command: varnel_convert INPUT OUTPUT [--map MAPFILE] [--format F] [--config FILE
// and the choices of varnel_config make]. Returns the exit status.
// REQUIRES: called through runGuarded (failures unwind out of it).
int convertMain(int argc, char** argv);

}  // namespace varnel::convert
