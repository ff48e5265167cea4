// The tree node pool.
#include "node_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <functional>
#include <new>

namespace varnel {

namespace {

constexpr std::size_t kFirstChunk = 1024;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
// A chunk of at least this many bytes is aligned to it and offered to the kernel for huge pages:
// a large tree is built into fresh memory, and taking that memory a small page at a time costs
// more than the insertions.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void NodePool::FreeStorage::operator()(NodeCell* cells) const {
  if (aligned) {
    ::operator delete (cells, std::align_val_t{kHugePage});
  } else {
    ::operator delete(cells);
  }
}

void NodePool::nextChunk() {
  if (capacity_ != 0 && chunk_ + 1 < chunks_.size()) {
    ++chunk_;
  } else {
    const std::size_t size =
        chunks_.empty() ? kFirstChunk : std::min(sizes_.back() * 2, kLargestChunk);
    const std::size_t bytes = size * sizeof(NodeCell);
    if (bytes >= kHugePage) {
      void* memory = ::operator new (bytes, std::align_val_t{kHugePage});
#ifdef MADV_HUGEPAGE
      // Only advice: without huge pages the memory is used as it is.
      (void)madvise(memory, bytes - bytes % kHugePage, MADV_HUGEPAGE);
#endif
      chunks_.emplace_back(static_cast<NodeCell*>(memory), FreeStorage{true});
    } else {
      chunks_.emplace_back(static_cast<NodeCell*>(::operator new(bytes)), FreeStorage{false});
    }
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
    const NodeCell* first = chunks_[c].get();
    if (!less(cell, first) && less(cell, first + sizes_[c])) return c;
  }
  return chunk_;
}

void NodePool::releaseFrom(const NodeCell* cell) {
  // Later chunks stay for reuse.
  const std::size_t c = chunkOf(cell);
  chunk_ = c;
  capacity_ = sizes_[c];
  used_ = static_cast<std::size_t>(cell - chunks_[c].get());
}

std::size_t NodePool::cellsFrom(const NodeCell* first) const {
  const std::size_t firstChunk = chunkOf(first);
  std::size_t cells = 0;
  for (std::size_t c = firstChunk; c <= chunk_; ++c) {
    cells += c == chunk_ ? used_ : sizes_[c];
  }
  return cells - static_cast<std::size_t>(first - chunks_[firstChunk].get());
}

void NodePool::clear() {
  chunks_.clear();
  sizes_.clear();
  chunk_ = 0;
  used_ = 0;
  capacity_ = 0;
}

}  // namespace varnel
