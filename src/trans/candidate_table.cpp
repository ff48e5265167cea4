// The candidate table's storage: slots in insertion order and the itemset index beside them.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "trans.h"

namespace varnel {

namespace {

// A power of two, and growIndex only doubles it, so size - 1 works as a bit mask in place of a
// modulo.
constexpr std::size_t kInitialIndexCells = 16;

// Each step is reversible, so distinct inputs keep distinct results; the shifts carry high bits
// down into the low ones, which alone choose the cell.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// The hash depends on item order, so an itemset is found again only if its items come in the same
// order; the merge functions sort them first.
std::uint64_t hashItems(const int* items, int length) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint32_t>(length);
  for (int i = 0; i < length; ++i) {
    h = mix(h ^ static_cast<std::uint32_t>(items[i]));
  }
  return h;
}

// The length test comes first so that std::equal does not run past the end of a shorter entry.
bool holds(const AnsEntry& entry, const int* items, int length) {
  return entry.length == length && std::equal(items, items + length, entry.items.begin());
}

}  // namespace

CandidateTable::CandidateTable(int slots) : slots_(slots) {}

// Linear probing from the hash's home cell. A free cell ends the search, and append keeps at least
// half of them free, so the loop terminates.
EntryPos CandidateTable::find(const int* items, int length) const {
  if (cells_.empty()) return EntryPos();
  const std::uint64_t h = hashItems(items, length);
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Cell& cell = cells_[i];
    if (cell.pos.slot < 0) return EntryPos();
    if (cell.hash == h && holds(entry(cell.pos), items, length)) return cell.pos;
  }
}

// Does not look for a duplicate: callers run find first. The returned position survives later
// appends, while a reference to an entry may dangle once its slot's vector grows.
EntryPos CandidateTable::append(int slot, AnsEntry newEntry) {
  // Keep at least half the cells free so that probes stay short.
  if ((used_ + 1) * 2 > cells_.size()) growIndex();
  // Hashed before the move below empties newEntry.
  const std::uint64_t h = hashItems(newEntry.items.data(), newEntry.length);
  HashSlot& target = slots_[slot];
  const EntryPos pos{slot, target.count};
  target.entries.push_back(std::move(newEntry));
  target.count = static_cast<int>(target.entries.size());

  const std::size_t mask = cells_.size() - 1;
  std::size_t i = h & mask;
  while (cells_[i].pos.slot >= 0) i = (i + 1) & mask;
  cells_[i] = Cell{h, pos};
  ++used_;
  return pos;
}

void CandidateTable::growIndex() {
  std::vector<Cell> old = std::move(cells_);
  // With 16 cells, the ninth append sees 18 > 16 and grows the index to 32.
  cells_.assign(std::max(kInitialIndexCells, old.size() * 2), Cell());
  const std::size_t mask = cells_.size() - 1;
  for (const Cell& cell : old) {
    if (cell.pos.slot < 0) continue;
    // The stored hash spares rereading the items; the home cell changes because the mask is wider.
    std::size_t i = cell.hash & mask;
    while (cells_[i].pos.slot >= 0) i = (i + 1) & mask;
    cells_[i] = cell;
  }
}

void CandidateTable::clear() {
  for (HashSlot& slot : slots_) {
    // Swapping with a temporary releases the memory, which a plain clear() would keep.
    std::vector<AnsEntry>().swap(slot.entries);
    slot.count = 0;
  }
  std::vector<Cell>().swap(cells_);
  used_ = 0;
}

CandidateTable allocateHash(int slots) { return CandidateTable(slots); }

void freeHash(int /*slots*/, CandidateTable& table) { table.clear(); }

void printSlotHeaders(FILE* out, int slots) {
  if (out == nullptr) return;
  for (int i = 0; i < slots; ++i) {
    std::fprintf(out, " Slot %d\n", i);
    std::fprintf(out, " ---------\n");
  }
}

void printHash(FILE* out, const CandidateTable& /*table*/, int slots) {
  // printHashEntry writes nothing, so the listing is the slot headers alone.
  printSlotHeaders(out, slots);
}

void printHashEntry(FILE* /*out*/, const AnsEntry& /*entry*/) {
  // The entry listing was switched off: nothing is written.
}

void printRankEntry(FILE* out, const CandidateTable& table, const RankTable& rankTable,
                    int noOfRanks) {
  for (int i = 0; i < noOfRanks; ++i) {
    std::printf("   Rank %d\n", i);
    std::printf("   --------\n");
    std::fprintf(out, "   Rank %d\n", i);
    std::fprintf(out, "   --------\n");
    const EntryPos pos = rankTable[i];
    // A rank with a negative slot has no entry and prints null pointers.
    const AnsEntry* entry = pos.slot >= 0 ? &table.entry(pos) : nullptr;
    std::printf("!!!!!! pointer    : %p\n", static_cast<const void*>(entry));
    std::printf("!!!!!! in pointer : %p\n",
                static_cast<const void*>(entry != nullptr ? entry->items.data() : nullptr));
    if (entry != nullptr) printHashEntry(out, *entry);
  }
}

}  // namespace varnel
