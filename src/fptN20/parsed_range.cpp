// The range the first pass parsed, kept for the tree.
#include "parsed_range.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace varnel {

namespace {

// Items per block: the first block holds about kItemsPerTransaction items for every transaction
// of the range, at least kFirstBlockItems (the short ranges of buckets and of small runs take
// little) and room for four of the longest transactions when that is more, so that a whole file
// is kept in a block or two taken as huge pages, not in many small ones; each next block is twice
// the last up to the largest.
constexpr std::size_t kFirstBlockItems = std::size_t{1} << 8;
constexpr std::size_t kBlockItems = std::size_t{1} << 20;
constexpr std::size_t kItemsPerTransaction = 8;
// Up to this many items, a transaction is read straight into a block that has room for the
// longest one there can be (a block then has room for four of those at least); with more, it is
// read apart and copied.
constexpr int kDirectItems = 1 << 16;
// Transaction lengths reserved ahead of the reading.
constexpr int kReservedLengths = 1 << 20;
// The huge page of allocateLarge.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Transactions asked of the reader at a time.
constexpr int kReadLengths = 1 << 12;

}  // namespace

void ParsedRange::start(int numItems, int count) {
  clear();
  numItems_ = numItems;
  count_ = std::max(count, 0);  // the range asked for, until finish sets what was read
  // The range may be far longer than the file: room for kReservedLengths at most (address space,
  // taken as the lengths are written), more as read. A whole file of fewer transactions keeps its
  // lengths where they were first written, without a copy into fresh memory.
  lengths_.reserve(static_cast<std::size_t>(std::clamp(count, 0, kReservedLengths)));
}

void ParsedRange::ensureRoom(std::size_t room) {
  if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().used >= room) return;
  std::size_t capacity = blocks_.empty()
                             ? std::clamp(static_cast<std::size_t>(count_) * kItemsPerTransaction,
                                          kFirstBlockItems, kBlockItems)
                             : std::min(2 * blocks_.back().capacity, kBlockItems);
  capacity = std::max(capacity, 4 * room);
  // A block past a huge page takes whole ones: the rest of a part one would be small pages,
  // each a fault of its own (300 of them for the 1.2 MB past the first huge page of
  // T10I4D100K's first block).
  if (capacity * sizeof(int) > kHugePageBytes) {
    capacity = (capacity * sizeof(int) + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes /
               sizeof(int);
  }
  Block block;
  block.memory = allocateLarge(capacity * sizeof(int));
  block.capacity = capacity;
  block.firstTransaction = lengths_.size();
  blocks_.push_back(std::move(block));
}

void ParsedRange::read(TransactionReader& reader, int count, int* counts) {
  if (numItems_ > kDirectItems) {
    for (int t = 0; t < count; ++t) readApart(reader, counts);
    return;
  }
  // Transactions are read straight into the last block while it has room for the longest, their
  // lengths kReadLengths at a time at most, so that a range far longer than the file takes no
  // more room for them than it reads.
  const auto room = static_cast<std::size_t>(numItems_ > 0 ? numItems_ : 0);
  for (int done = 0; done < count;) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < room) ensureRoom(room);
    Block& block = blocks_.back();
    const int asked = std::min(count - done, kReadLengths);
    const std::size_t at = lengths_.size();
    lengths_.resize(at + static_cast<std::size_t>(asked));
    const int got = reader.readSome(asked, block.items(), block.capacity, block.used, counts,
                                    lengths_.data() + at);
    lengths_.resize(at + static_cast<std::size_t>(got));
    done += got;
  }
}

void ParsedRange::readApart(TransactionReader& reader, int* counts) {
  const int length = reader.next(scratch_);
  if (counts != nullptr) {
    for (int item : scratch_) ++counts[item];
  }
  ensureRoom(scratch_.size());
  Block& block = blocks_.back();
  int* items = block.items() + block.used;
  if (length > 0) std::memcpy(items, scratch_.data(), scratch_.size() * sizeof(int));
  block.used += static_cast<std::size_t>(length);
  lengths_.push_back(length);
}

void ParsedRange::readHeld(const TransactionSource& source, Repeats repeats, int* counts) {
  const bool sets = repeats == Repeats::kDrop;
  // seen[item] == stamp marks the items of the transaction being copied.
  std::vector<std::uint32_t> seen(sets ? static_cast<std::size_t>(std::max(numItems_, 0)) : 0, 0);
  std::uint32_t stamp = 0;
  int t = 0;
  for (const Baskets* part : source.parts) {
    for (int i = 0; i < part->size(); ++i, ++t) {
      const int* items = part->itemsOf(i);
      const int length = part->lengthOf(i);
      ensureRoom(static_cast<std::size_t>(length));
      Block& block = blocks_.back();
      int* kept = block.items() + block.used;
      int n = 0;
      ++stamp;
      for (int k = 0; k < length; ++k) {
        const int item = items[k];
        if (item < 0 || item >= numItems_) failHeldItem(source.first + t, item, numItems_);
        if (sets) {
          if (seen[item] == stamp) continue;
          seen[item] = stamp;
        }
        kept[n++] = item;
        if (counts != nullptr) ++counts[item];
      }
      block.used += static_cast<std::size_t>(n);
      lengths_.push_back(n);
    }
  }
}

void ParsedRange::finish(const std::string& file, int first) {
  held_ = true;
  fromMemory_ = false;
  path_ = file;
  first_ = first;
  count_ = static_cast<int>(lengths_.size());
}

void ParsedRange::finish(const TransactionSource& source) {
  held_ = true;
  fromMemory_ = true;
  parts_ = source.parts;
  path_.clear();
  first_ = source.first;
  count_ = static_cast<int>(lengths_.size());
}

int longestTransaction(const Baskets& baskets, Repeats repeats) {
  int longest = 0;
  if (repeats == Repeats::kKeep) {
    for (int t = 0; t < baskets.size(); ++t) longest = std::max(longest, baskets.lengthOf(t));
    return longest;
  }
  std::vector<int> items;
  for (int t = 0; t < baskets.size(); ++t) {
    items.assign(baskets.itemsOf(t), baskets.itemsOf(t) + baskets.lengthOf(t));
    std::sort(items.begin(), items.end());
    longest = std::max(longest,
                       static_cast<int>(std::unique(items.begin(), items.end()) - items.begin()));
  }
  return longest;
}

ParsedRange takeParsedRange(const TransactionSource& source) {
  if (!source.held) return takeParsedRange(source.first, source.count);
  ParsedRange range;
  std::swap(range, parsedRange);
  if (!range.holds(source, numItem)) {
    range.start(numItem, source.count);
    range.readHeld(source, repeatsOfSetting());
    range.finish(source);
  }
  return range;
}

ParsedRange takeParsedRange(int a, int b) {
  ParsedRange range;
  std::swap(range, parsedRange);
  if (!range.holds(dataFile, numItem, a, b)) {
    TransactionReader reader;
    if (!reader.open(dataFile, numItem)) failCantOpenDataFile(dataFile);
    reader.skipTo(a);
    range.start(numItem, b);
    range.read(reader, b);
  }
  return range;
}

}  // namespace varnel
