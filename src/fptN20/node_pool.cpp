// The tree node pool.
#include "node_pool.h"

#include <algorithm>
#include <functional>

namespace varnel {

namespace {

// Small, so that the trees of a short range take memory in proportion to their size: every miner
// run starts from an empty pool.
constexpr std::size_t kFirstChunk = 64;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

}  // namespace

void NodePool::nextChunk() {
  if (capacity_ != 0 && chunk_ + 1 < chunks_.size()) {
    ++chunk_;
  } else {
    const std::size_t size =
        chunks_.empty() ? kFirstChunk : std::min(sizes_.back() * 2, kLargestChunk);
    chunks_.push_back(allocateLarge(size * sizeof(NodeCell)));
    sizes_.push_back(size);
    chunk_ = chunks_.size() - 1;
  }
  capacity_ = sizes_[chunk_];
  used_ = 0;
}

std::size_t NodePool::chunkOf(const NodeCell* cell) const {
  // The cell lies in the chunk in use or an earlier one.
  std::less<const NodeCell*> less;
  for (std::size_t c = chunk_ + 1; c-- > 0;) {
    const NodeCell* first = cells(c);
    if (!less(cell, first) && less(cell, first + sizes_[c])) return c;
  }
  return chunk_;
}

void NodePool::releaseFrom(const NodeCell* cell) {
  // Later chunks stay for reuse.
  const std::size_t c = chunkOf(cell);
  chunk_ = c;
  capacity_ = sizes_[c];
  used_ = static_cast<std::size_t>(cell - cells(c));
}

std::size_t NodePool::cellsFrom(const NodeCell* first) const {
  const std::size_t firstChunk = chunkOf(first);
  std::size_t total = 0;
  for (std::size_t c = firstChunk; c <= chunk_; ++c) {
    total += c == chunk_ ? used_ : sizes_[c];
  }
  return total - static_cast<std::size_t>(first - cells(firstChunk));
}

void NodePool::clear() {
  chunks_.clear();
  sizes_.clear();
  chunk_ = 0;
  used_ = 0;
  capacity_ = 0;
}

}  // namespace varnel
