#include "transaction_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "fptN20.h"
#include "varnel.h"

namespace varnel::tools {

DataFigures scanTransactions(const std::string& path, int numItems, long long maxTransactions) {
  checkDataFileKind(path);
  struct stat info {};
  TransactionReader reader;
  // With the item count known, the reading is the program's (a repeat within a transaction
  // dropped in the sound setting); without it, a reading that drops repeats would keep a mark
  // for every possible item, so items are taken as written.
  const Repeats repeats = numItems == kAnyItems ? Repeats::kKeep : repeatsOfSetting();
  if (stat(path.c_str(), &info) != 0 || !reader.open(path, numItems, repeats)) {
    failCantOpenDataFile(path);
  }
  // The reader stores the items it reads, and a file of S bytes holds at most (S + 1) / 2
  // numbers: room for that many (or for numItems, if fewer) holds any transaction it can read,
  // however long the length that starts it.
  const long long numbers = (static_cast<long long>(info.st_size) + 1) / 2 + 1;
  const auto room =
      static_cast<std::size_t>(std::max<long long>(std::min<long long>(numbers, numItems), 0) + 1);
  std::unique_ptr<int[]> items(new int[room]);
  DataFigures data;
  long long largest = -1;
  try {
    while ((maxTransactions < 0 || data.transactions < maxTransactions) && !reader.atEnd()) {
      const int length = reader.readInto(items.get());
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
