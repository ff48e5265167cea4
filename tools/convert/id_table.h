// The distinct item identifiers of a file and their dense renumbering.
#pragma once

#include <cstdint>
#include <vector>

namespace varnel::convert {

// An open-addressing hash table from original identifier to new identifier. Memory is
// proportional to the number of distinct identifiers.
// INVARIANT: at most half of the slots are used, so every probe sequence ends at an empty slot.
class IdTable {
 public:
  IdTable();

  // Adds id if it is new.
  // REQUIRES: id <= 2^31 - 1 (larger values mark empty slots); renumber() not yet called.
  void insert(std::uint32_t id);
  std::size_t size() const { return size_; }

  // Numbers the identifiers 0 .. size() - 1 in increasing order of the original identifier and
  // returns the original identifier of each new one (entry k for new identifier k).
  std::vector<std::uint32_t> renumber();

  // New identifier of id after renumber(), or -1 if id was never inserted.
  std::int32_t find(std::uint32_t id) const;

 private:
  std::size_t slotOf(std::uint32_t id) const;
  void grow();

  std::vector<std::uint32_t> keys_;
  std::vector<std::int32_t> values_;
  std::size_t size_ = 0;
  unsigned shift_;  // 32 - log2(slot count)
};

}  // namespace varnel::convert
