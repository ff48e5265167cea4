#include "transaction_scan.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "fptN20.h"
#include "varnel.h"

namespace varnel::tools {

namespace {

// Room for the longest transaction the reader accepts, numItems ints. The reader writes only
// the items it reads, so of a large block only the pages the longest transaction read touches
// are ever backed by memory: the block is address space, reserved without memory behind it.
class ItemRoom {
 public:
  explicit ItemRoom(int numItems)
      : bytes_((static_cast<std::size_t>(std::max(numItems, 0)) + 1) * sizeof(int)) {
    void* block = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    items_ = static_cast<int*>(block);
  }
  ~ItemRoom() { munmap(items_, bytes_); }
  ItemRoom(const ItemRoom&) = delete;
  ItemRoom& operator=(const ItemRoom&) = delete;
  int* items() const { return items_; }

 private:
  std::size_t bytes_;
  int* items_ = nullptr;
};

}  // namespace

DataFigures scanTransactions(const std::string& path, int numItems, long long maxTransactions) {
  checkDataFileKind(path);
  TransactionReader reader;
  // With the item count known, the reading is the program's (a repeat within a transaction
  // dropped in the sound setting); without it, a reading that drops repeats would keep a mark
  // for every possible item, so items are taken as written.
  const Repeats repeats = numItems == kAnyItems ? Repeats::kKeep : repeatsOfSetting();
  if (!reader.open(path, numItems, repeats)) failCantOpenDataFile(path);
  const ItemRoom room(numItems);
  DataFigures data;
  long long largest = -1;
  try {
    while ((maxTransactions < 0 || data.transactions < maxTransactions) && !reader.atEnd()) {
      const int length = reader.readInto(room.items());
      for (int k = 0; k < length; ++k) largest = std::max<long long>(largest, room.items()[k]);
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
