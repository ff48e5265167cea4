// Subset caps: per-row indices of the kept records and the memo of caps worked out.
#include "subset_caps.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace varnel {

namespace {

constexpr std::uint64_t kTagBits = 0xffffffff00000000ULL;

// A power of two at least twice n (and at least 16), so that probe sequences stay short.
std::size_t cellsFor(std::size_t n) {
  std::size_t cells = 16;
  while (cells < 2 * n) cells *= 2;
  return cells;
}

}  // namespace

SubsetCaps::SubsetCaps(Window& window, const EntryCounts& entryCounts, int filled,
                       std::vector<std::vector<int>> missBounds)
    : window_(window),
      entryCounts_(entryCounts),
      filled_(filled),
      missBounds_(std::move(missBounds)),
      indices_(static_cast<std::size_t>(filled) * missBounds_.size()),
      memos_(missBounds_.size()),
      subset_(missBounds_.size()) {
  for (std::size_t s = 0; s < subset_.size(); ++s) subset_[s].resize(s + 1);
  for (Memo& memo : memos_) memo.itemsets.reset(0);
}

SubsetCaps::RowIndex& SubsetCaps::indexOf(int r, int s) {
  RowIndex& index = indices_[static_cast<std::size_t>(r) * missBounds_.size() + s];
  if (index.built) return index;
  index.built = true;
  const int n = entryCounts_[r][s];
  if (n <= 0) return index;
  index.cells.assign(cellsFor(static_cast<std::size_t>(n)), 0);
  const std::size_t mask = index.cells.size() - 1;
  ItemsetArray& records = window_[r][s];
  for (int k = 0; k < n; ++k) {
    sortItemsOf(records[k]);
    const std::uint64_t h = ItemsetMap::hashOf(records[k].items.data(), records[k].length);
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (index.cells[i] != 0) i = (i + 1) & mask;
    index.cells[i] = (h & kTagBits) | static_cast<std::uint64_t>(k + 1);
  }
  return index;
}

int SubsetCaps::keptSupport(int r, const int* items, int length, std::uint64_t h) {
  const RowIndex& index = indexOf(r, length - 1);
  if (index.cells.empty()) return -1;
  const std::uint64_t tag = h & kTagBits;
  const std::size_t mask = index.cells.size() - 1;
  const ItemsetArray& records = window_[r][length - 1];
  for (std::size_t i = static_cast<std::size_t>(h) & mask; index.cells[i] != 0;
       i = (i + 1) & mask) {
    if ((index.cells[i] & kTagBits) != tag) continue;
    const Itemset& record = records[(index.cells[i] & 0xffffffffULL) - 1];
    if (record.length == length && std::equal(items, items + length, record.items.data())) {
      return record.support;
    }
  }
  return -1;
}

int SubsetCaps::cap(int r, const int* items, int length, std::uint64_t h) {
  const int s = length - 1;
  const int missBound = missBounds_[s][r];
  // Supports are never negative, so a miss bound of 0 is as low as any cap can go.
  if (s == 0 || missBound == 0) return missBound;

  Memo& memo = memos_[s];
  const std::size_t e = memo.itemsets.findOrAdd(items, length, h);
  const std::size_t at = e * static_cast<std::size_t>(filled_) + static_cast<std::size_t>(r);
  if (memo.caps.size() <= at) memo.caps.resize((e + 1) * static_cast<std::size_t>(filled_), -1);
  if (memo.caps[at] >= 0) return memo.caps[at];

  int result = missBound;
  std::vector<int>& subset = subset_[s - 1];
  for (int drop = 0; drop < length && result > 0; ++drop) {
    std::copy(items, items + drop, subset.begin());
    std::copy(items + drop + 1, items + length, subset.begin() + drop);
    const std::uint64_t hs = ItemsetMap::hashOf(subset.data(), s);
    int bound = keptSupport(r, subset.data(), s, hs);
    if (bound < 0) bound = cap(r, subset.data(), s, hs);
    result = std::min(result, bound);
  }
  // The recursion worked in lower sizes' memos only: this one's caps did not move.
  memo.caps[at] = result;
  return result;
}

int SubsetCaps::max(const int* items, int length, int support) {
  const std::uint64_t h = ItemsetMap::hashOf(items, length);
  int max = support;
  for (int r = 0; r < filled_; ++r) {
    if (missBounds_[length - 1][r] == 0) continue;  // adds 0 whether the row keeps it or not
    if (keptSupport(r, items, length, h) < 0) max += cap(r, items, length, h);
  }
  return max;
}

}  // namespace varnel
