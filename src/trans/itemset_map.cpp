// The flat itemset map: items in one pool, entries in one array, an open-addressing index.
#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "itemset_map.h"
#include "trans.h"

namespace varnel {

namespace {

constexpr std::size_t kMinCells = 16;

// Whether n entries fill more than three quarters of an index of the given cells.
bool overFull(std::size_t n, std::size_t cells) { return 4 * n > 3 * cells; }

// The smallest power of two that keeps the index at most three quarters full with n entries.
std::size_t cellsFor(std::size_t n) {
  std::size_t cells = kMinCells;
  while (overFull(n, cells)) cells *= 2;
  return cells;
}

// Asks for huge pages under an array of many megabytes: its lookups land anywhere in it, and with
// small pages nearly every one also misses the address translation cache. Only a hint.
void adviseHugePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (bytes < 4 * kHuge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Sets the size of v to n zero cells, advising huge pages when it takes new storage.
void assignCells(std::vector<std::uint64_t>& v, std::size_t n) {
  if (n > v.capacity()) {
    std::vector<std::uint64_t>().swap(v);
    v.reserve(n);
    adviseHugePages(v.data(), n * sizeof(std::uint64_t));
  }
  v.assign(n, 0);
}

// Whether a[0 .. length - 1] and b[0 .. length - 1] are equal: a loop the compiler keeps inline,
// where std::equal on ints calls memcmp, too dear for the two or three items of most lookups.
bool sameItems(const int* a, const int* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::uint64_t ItemsetMap::hashOf(const int* items, int length) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint32_t>(length);
  for (int i = 0; i < length; ++i) {
    h = (h ^ static_cast<std::uint32_t>(items[i])) * 0xff51afd7ed558ccdULL;
    h ^= h >> 29;
  }
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 32;
  return h;
}

void ItemsetMap::reset(std::size_t expected) {
  pool_.clear();
  entries_.clear();
  if (expected > entries_.capacity()) {
    std::vector<Entry>().swap(entries_);
    entries_.reserve(expected);
    adviseHugePages(entries_.data(), expected * sizeof(Entry));
  }
  assignCells(cells_, cellsFor(expected));
}

void ItemsetMap::rebuildIndex(std::size_t cells) {
  assignCells(cells_, cells);
  const std::size_t mask = cells - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    const std::uint64_t h = hashOf(items(entries_[e]), entries_[e].length);
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (cells_[i] != 0) i = (i + 1) & mask;
    cells_[i] = (h & kTagBits) | (e + 1);
  }
}

std::size_t ItemsetMap::locate(const int* items, int length, std::uint64_t h,
                               std::size_t& cell) const {
  const std::uint64_t tag = h & kTagBits;
  const std::size_t mask = cells_.size() - 1;
  std::size_t i = static_cast<std::size_t>(h) & mask;
  for (; cells_[i] != 0; i = (i + 1) & mask) {
    if ((cells_[i] & kTagBits) != tag) continue;
    const std::size_t e = (cells_[i] & 0xffffffffULL) - 1;
    const Entry& entry = entries_[e];
    if (entry.length == length && sameItems(items, this->items(entry), length)) return e;
  }
  cell = i;
  return kNone;
}

std::size_t ItemsetMap::find(const int* items, int length, std::uint64_t h) const {
  std::size_t cell = 0;
  return locate(items, length, h, cell);
}

std::size_t ItemsetMap::findOrAdd(const int* items, int length, std::uint64_t h) {
  std::size_t i = 0;
  const std::size_t found = locate(items, length, h, i);
  if (found != kNone) return found;

  // Entry indices and pool offsets are 32-bit; a map that would outgrow them is out of memory.
  if (entries_.size() >= 0xffffffffULL - 1 || pool_.size() + length > 0xffffffffULL) {
    throw std::bad_alloc();
  }
  Entry& entry = entries_.emplace_back();
  entry.length = length;
  if (length <= kInlineItems) {
    std::copy(items, items + length, entry.inlineItems);
  } else {
    entry.inlineItems[0] = static_cast<int>(static_cast<std::uint32_t>(pool_.size()));
    pool_.insert(pool_.end(), items, items + length);
  }
  const std::size_t e = entries_.size() - 1;
  if (overFull(entries_.size(), cells_.size())) {
    rebuildIndex(cells_.size() * 2);
    return e;
  }
  cells_[i] = (h & kTagBits) | (e + 1);
  return e;
}

std::size_t ItemsetMap::addWindowRecord(const int* items, int length, std::uint64_t h, int support,
                                        int row, int missBound) {
  const std::size_t e = findOrAdd(items, length, h);
  Entry& entry = entries_[e];
  entry.support += support;
  if (entry.lastRow != row) {
    entry.covered += missBound;
    entry.lastRow = row;
  }
  return e;
}

void sortItemsOf(Itemset& record) {
  int* items = record.items.data();
  if (!std::is_sorted(items, items + record.length)) top_sortItemset(items, record.length);
}

void mergeWindowRecords(ItemsetMap& map, ItemsetArray& records, int n, int row, int missBound,
                        MergeLinks* links) {
  // The links written in place: at most n entries are new.
  MergeLinks::Record* linked = nullptr;
  int* latest = nullptr;
  const int first = links != nullptr ? static_cast<int>(links->records.size()) : 0;
  if (links != nullptr) {
    links->records.resize(links->records.size() + static_cast<std::size_t>(n));
    links->latest.resize(map.size() + static_cast<std::size_t>(n), -1);
    linked = links->records.data();
    latest = links->latest.data();
  }
  mergeInOrder(
      map, n,
      [&records](int k) {
        sortItemsOf(records[k]);
        return std::pair<const int*, int>(records[k].items.data(), records[k].length);
      },
      [&](int k, const int* items, int length, std::uint64_t h) {
        const int support = records[k].support;
        const std::size_t e = map.addWindowRecord(items, length, h, support, row, missBound);
        if (linked != nullptr) {
          linked[first + k] = {latest[e], row, support, static_cast<std::uint32_t>(e)};
          latest[e] = first + k;
        }
      });
  if (links != nullptr) links->latest.resize(map.size());
}

ItemsetMap& mergeScratchMap() {
  static ItemsetMap map;
  return map;
}

void mergeWindowRows(ItemsetMap& map, Window& window, const EntryCounts& entryCounts, int s,
                     int firstRow, int endRow, const std::vector<int>& missBounds,
                     std::size_t extra, MergeLinks* links) {
  std::size_t records = extra;
  for (int r = firstRow; r < endRow; ++r) records += static_cast<std::size_t>(entryCounts[r][s]);
  map.reset(records);
  if (links != nullptr) {
    links->clear();
    links->records.reserve(records);
    links->latest.reserve(records);
  }
  for (int r = firstRow; r < endRow; ++r) {
    mergeWindowRecords(map, window[r][s], entryCounts[r][s], r, missBounds[r], links);
  }
}

int kthLargestMinOf(const ItemsetMap& map, std::vector<int>& largest, int K) {
  // A bounded heap instead of a copy of millions of values to select from.
  const std::size_t kept = static_cast<std::size_t>(std::max(K, 1));
  std::size_t values = largest.size();
  int most = largest.empty() ? 0 : *std::max_element(largest.begin(), largest.end());
  for (std::size_t e = 0; e < map.size(); ++e) {
    const int support = map.entry(e).support;
    if (support <= 0) continue;
    ++values;
    most = std::max(most, support);
    offerLargest(largest, kept, support);
  }
  f1 = most;
  if (K < 1 || values < static_cast<std::size_t>(K)) return -1;
  return largest.front();
}

}  // namespace varnel
