#include "transaction_scan.h"

#include <algorithm>
#include <vector>

#include "fptN20.h"
#include "varnel.h"

namespace varnel::tools {

DataFigures scanTransactions(const std::string& path, int numItems, long long maxTransactions) {
  checkDataFileKind(path);
  TransactionReader reader;
  // With the item count known, the reading is the program's (a repeat within a transaction
  // dropped in the sound setting); without it, a reading that drops repeats would keep a mark
  // for every possible item, so items are taken as written.
  const Repeats repeats = numItems == kAnyItems ? Repeats::kKeep : repeatsOfSetting();
  if (!reader.open(path, numItems, repeats)) failCantOpenDataFile(path);
  // Sized by what is read, not by numItems: kAnyItems would be 8 GiB of address space.
  std::vector<int> items;
  DataFigures data;
  long long largest = -1;
  try {
    while ((maxTransactions < 0 || data.transactions < maxTransactions) && !reader.atEnd()) {
      const int length = reader.readGrowing(items);
      for (int k = 0; k < length; ++k) largest = std::max<long long>(largest, items[k]);
      data.longest = std::max<long long>(data.longest, length);
      ++data.transactions;
    }
  } catch (const Failure& failure) {
    data.failure = failure.line();
    if (!data.failure.empty() && data.failure.back() == '\n') data.failure.pop_back();
  }
  data.numItem = largest + 1;
  return data;
}

}  // namespace varnel::tools
