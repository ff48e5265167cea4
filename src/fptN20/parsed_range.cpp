// The range the first pass parsed, kept for the tree.
#include "parsed_range.h"

#include <algorithm>

namespace varnel {

namespace {

// Items per block: the first block is small, for the short ranges of buckets, and each next one
// twice the last up to the largest.
constexpr std::size_t kFirstBlockItems = std::size_t{1} << 14;
constexpr std::size_t kBlockItems = std::size_t{1} << 20;

}  // namespace

void ParsedRange::start(int numItems, int count) {
  clear();
  numItems_ = numItems;
  // A block that cannot take the longest possible transaction is closed, unless that length is
  // a large part of a block: then the block grows for the rare transaction that needs it.
  room_ = std::min(static_cast<std::size_t>(numItems > 0 ? numItems : 0), kFirstBlockItems / 4);
  lengths_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
}

const int* ParsedRange::read(TransactionReader& reader, int& length) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < room_) {
    const std::size_t items =
        blocks_.empty() ? kFirstBlockItems : std::min(2 * blocks_.back().capacity(), kBlockItems);
    blocks_.emplace_back();
    blocks_.back().reserve(items);
    blockStarts_.push_back(lengths_.size());
  }
  std::vector<int>& block = blocks_.back();
  const std::size_t at = block.size();
  length = reader.append(block);
  lengths_.push_back(length);
  return block.data() + at;
}

void ParsedRange::finish(const std::string& file, int first) {
  held_ = true;
  path_ = file;
  first_ = first;
  count_ = static_cast<int>(lengths_.size());
}

}  // namespace varnel
