// A transaction file read through the program's own TransactionReader, for the tools that need
// its figures: the same tokens, the same checks and the same failure lines as the program.
#pragma once

#include <climits>
#include <string>

namespace varnel::tools {

// numItems of a reading that does not know the item count: every non-negative item is taken.
inline constexpr int kAnyItems = INT_MAX;

// What a reading found. failure is empty when every transaction read is sound; otherwise it is
// the line the program ends with there, without its line end ("Invalid data file, PATH,
// transaction 3: not a number."), and the figures cover the transactions before it.
struct DataFigures {
  long long transactions = 0;
  long long numItem = 0;  // largest item + 1
  long long longest = 0;
  std::string failure;
};

// Reads the transaction file at path with lengths and items checked against numItems (the
// configuration's numItem, or kAnyItems), through to its end or its first maxTransactions
// transactions when that is >= 0. With numItems given, a transaction is read as the program
// reads it in the run parameters' setting (a set in the sound one); with kAnyItems, as written,
// so longest counts an item listed twice twice. Ends the run (throws Failure) only when it is not a
// regular file ("Can't open data file, %s: %s.") or cannot be opened ("Can't open data file, %s.").
DataFigures scanTransactions(const std::string& path, int numItems = kAnyItems,
                             long long maxTransactions = -1);

}  // namespace varnel::tools
