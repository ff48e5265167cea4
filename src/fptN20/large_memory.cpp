// Large allocations.
#include "large_memory.h"

#include <sys/mman.h>

#include <new>

namespace varnel {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void LargeMemoryFree::operator()(void* memory) const {
  if (aligned) {
    ::operator delete (memory, std::align_val_t{kHugePage});
  } else {
    ::operator delete(memory);
  }
}

LargeMemory allocateLarge(std::size_t bytes) {
  if (bytes < kHugePage) return LargeMemory(::operator new(bytes), LargeMemoryFree{false});
  void* memory = ::operator new (bytes, std::align_val_t{kHugePage});
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the memory is used as it is.
  (void)madvise(memory, bytes - bytes % kHugePage, MADV_HUGEPAGE);
#endif
  return LargeMemory(memory, LargeMemoryFree{true});
}

}  // namespace varnel
