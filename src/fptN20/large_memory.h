// Raw memory for the miner's large arrays, which are written once from their start into fresh
// memory: an allocation of at least a huge page is aligned to one and offered to the kernel for
// huge pages, so that taking it costs a fault per 2 MB instead of one per 4 KB.
#pragma once

#include <cstddef>
#include <memory>

namespace varnel {

struct LargeMemoryFree {
  bool aligned = false;
  void operator()(void* memory) const;
};
using LargeMemory = std::unique_ptr<void, LargeMemoryFree>;

// Uninitialised memory for bytes bytes, aligned for any object.
LargeMemory allocateLarge(std::size_t bytes);

}  // namespace varnel
