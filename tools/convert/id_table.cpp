/*
 * Collects distinct 32-bit identifiers in a hash table with linear probing, then numbers them by
 * their sorted order. The calls must come in order: insert() for all identifiers, renumber(), then
 * find(). Before renumber(), find() gives -1 even for an identifier that is present.
 */
#include "id_table.h"

#include <algorithm>

namespace varnel::convert {

namespace {

// Marks a free slot, so it can't be stored as an identifier; BasketReader stops at 2147483647,
// well below it.
constexpr std::uint32_t kEmpty = 0xffffffffu;
constexpr unsigned kInitialBits = 10;

}  // namespace

IdTable::IdTable()
    : keys_(std::size_t{1} << kInitialBits, kEmpty),
      values_(std::size_t{1} << kInitialBits, -1),
      shift_(32 - kInitialBits) {}

std::size_t IdTable::slotOf(std::uint32_t id) const {
  // Fibonacci hashing: the top bits of the product spread nearby identifiers apart.
  return static_cast<std::uint32_t>(id * 2654435769u) >> shift_;
}

void IdTable::insert(std::uint32_t id) {
  std::size_t mask = keys_.size() - 1;
  for (std::size_t s = slotOf(id);; s = (s + 1) & mask) {
    if (keys_[s] == id) return;
    if (keys_[s] == kEmpty) {
      keys_[s] = id;
      // Keeps at least half the slots free, so every probe ends: with 1024 slots, the 513th
      // identifier doubles the table.
      if (++size_ * 2 > keys_.size()) grow();
      return;
    }
  }
}

void IdTable::grow() {
  std::vector<std::uint32_t> old;
  old.swap(keys_);
  keys_.assign(old.size() * 2, kEmpty);
  values_.assign(old.size() * 2, -1);
  // Twice the slots need one more index bit, so each identifier must be placed anew.
  --shift_;
  std::size_t mask = keys_.size() - 1;
  for (std::uint32_t id : old) {
    if (id == kEmpty) continue;
    std::size_t s = slotOf(id);
    while (keys_[s] != kEmpty) s = (s + 1) & mask;
    keys_[s] = id;
  }
}

std::vector<std::uint32_t> IdTable::renumber() {
  std::vector<std::uint32_t> original;
  original.reserve(size_);
  for (std::uint32_t id : keys_) {
    if (id != kEmpty) original.push_back(id);
  }
  std::sort(original.begin(), original.end());
  std::size_t mask = keys_.size() - 1;
  // Identifiers 40, 7 and 19 become 2, 0 and 1.
  for (std::size_t k = 0; k < original.size(); ++k) {
    std::size_t s = slotOf(original[k]);
    while (keys_[s] != original[k]) s = (s + 1) & mask;
    values_[s] = static_cast<std::int32_t>(k);
  }
  return original;
}

std::int32_t IdTable::find(std::uint32_t id) const {
  std::size_t mask = keys_.size() - 1;
  for (std::size_t s = slotOf(id);; s = (s + 1) & mask) {
    if (keys_[s] == id) return values_[s];
    if (keys_[s] == kEmpty) return -1;
  }
}

}  // namespace varnel::convert
