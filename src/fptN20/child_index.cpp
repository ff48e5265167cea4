// The child index of a tree's crowded nodes.
#include "child_index.h"

#include <cstdint>

#include "fptN20.h"

namespace varnel {

namespace {

// A linear-probing table whose size stays a power of two, so a mask wraps the probe; add keeps it
// at most half full, so find's loop always reaches a free slot.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::size_t ChildIndex::slotOf(const FPNode* parent, int item) const {
  std::uint64_t key = reinterpret_cast<std::uintptr_t>(parent) ^
                      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(item)) << 40);
  key *= 0x9E3779B97F4A7C15ull;
  // The product's low bits depend only on the key's low bits, so higher ones are taken.
  return static_cast<std::size_t>(key >> 20) & (slots_.size() - 1);
}

FPNode* ChildIndex::find(const FPNode* parent, int item) const {
  if (slots_.empty()) return nullptr;
  for (std::size_t s = slotOf(parent, item);; s = (s + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[s];
    if (slot.parent == nullptr) return nullptr;
    if (slot.parent == parent && slot.item == item) return slot.child;
  }
}

void ChildIndex::add(FPNode* child) {
  // At 1024 slots the 513th child doubles the table.
  if (2 * (used_ + 1) > slots_.size()) grow();
  std::size_t s = slotOf(child->parent, child->item);
  while (slots_[s].parent != nullptr) s = (s + 1) & (slots_.size() - 1);
  slots_[s] = {child->parent, child, child->item};
  ++used_;
}

void ChildIndex::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  used_ = 0;
  for (const Slot& slot : old) {
    // Rehashing reads the child's parent and item again, so neither may change once added.
    if (slot.parent != nullptr) add(slot.child);
  }
}

void ChildIndex::clear() {
  // Unlike the vector's clear(), the swap gives up the storage.
  std::vector<Slot>().swap(slots_);
  used_ = 0;
}

}  // namespace varnel
