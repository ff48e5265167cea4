// Subset caps: the final answer's merge with each itemset's records by row, pairs from the table
// of single items, the memo of the larger caps.
#include "subset_caps.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace varnel {

namespace {

// A subset's entry that max has not looked up yet (ItemsetMap::kNone is one that is not there).
constexpr std::size_t kNotLookedUp = ItemsetMap::kNone - 1;

}  // namespace

SubsetCaps::SubsetCaps(Window& window, const EntryCounts& entryCounts, int filled,
                       std::vector<std::vector<int>> missBounds)
    : window_(window),
      entryCounts_(entryCounts),
      filled_(filled),
      missBounds_(std::move(missBounds)),
      levels_(levels()),
      memos_(missBounds_.size()),
      subset_(missBounds_.size()),
      rowKeeps_(static_cast<std::size_t>(filled), 0) {
  if (levels_.size() < missBounds_.size()) levels_.resize(missBounds_.size());
  for (std::size_t s = 0; s < subset_.size(); ++s) subset_[s].resize(s + 1);
  // Room for an itemset of the largest size and its subsets.
  const std::size_t most = missBounds_.size();
  places_.resize(most);
  subsets_.resize(most * most);
  subsetHashes_.resize(most);
  subsetEntries_.resize(most);
  for (Memo& memo : memos_) memo.itemsets.reset(0);
}

std::vector<SubsetCaps::Level>& SubsetCaps::levels() {
  static std::vector<Level> levels;
  return levels;
}

const ItemsetMap& SubsetCaps::merge(int s) {
  Level& level = levels_[static_cast<std::size_t>(s)];
  mergeWindowRows(level.map, window_, entryCounts_, s, 0, filled_, missBounds_[s], 0,
                  &level.entryOf);
  // Each entry's records chained from its latest: rows were merged in ascending order.
  level.latest.assign(level.map.size(), -1);
  level.earlier.resize(level.entryOf.size());
  level.rowOf.resize(level.entryOf.size());
  level.supportOf.resize(level.entryOf.size());
  int j = 0;
  for (int r = 0; r < filled_; ++r) {
    const ItemsetArray& kept = window_[r][s];
    for (int k = 0; k < entryCounts_[r][s]; ++k, ++j) {
      const std::uint32_t e = level.entryOf[j];
      level.earlier[j] = level.latest[e];
      level.latest[e] = j;
      level.rowOf[j] = r;
      level.supportOf[j] = kept[k].support;
    }
  }
  if (s == 0) buildSingles();
  return level.map;
}

int SubsetCaps::supportInRow(const Level& level, std::size_t e, int r) {
  int support = -1;
  for (int j = level.latest[e]; j >= 0 && level.rowOf[j] >= r; j = level.earlier[j]) {
    if (level.rowOf[j] == r) support = std::max(support, 0) + level.supportOf[j];
  }
  return support;
}

void SubsetCaps::buildSingles() {
  const ItemsetMap& singles = levels_[0].map;
  int most = -1;
  for (std::size_t e = 0; e < singles.size(); ++e) {
    most = std::max(most, singles.items(singles.entry(e))[0]);
  }
  singleAt_.assign(static_cast<std::size_t>(most + 1), -1);
  for (std::size_t e = 0; e < singles.size(); ++e) {
    singleAt_[static_cast<std::size_t>(singles.items(singles.entry(e))[0])] = static_cast<int>(e);
  }
  singleBounds_.assign(singles.size() * static_cast<std::size_t>(filled_), -1);
}

void SubsetCaps::fillSingle(int at) {
  int* bounds = singleBounds_.data() + static_cast<std::size_t>(at) * filled_;
  const Level& level = levels_[0];
  std::copy(missBounds_[0].begin(), missBounds_[0].begin() + filled_, bounds);
  for (int j = level.latest[at]; j >= 0; j = level.earlier[j]) bounds[level.rowOf[j]] = -1;
  for (int j = level.latest[at]; j >= 0; j = level.earlier[j]) {
    bounds[level.rowOf[j]] = std::max(bounds[level.rowOf[j]], 0) + level.supportOf[j];
  }
}

int SubsetCaps::singleBound(int r, int place) const {
  if (place < 0) return missBounds_[0][r];
  return singleBounds_[static_cast<std::size_t>(place) * filled_ + r];
}

int SubsetCaps::keptSupport(int r, const int* items, int length, std::uint64_t h) {
  const Level& level = levels_[static_cast<std::size_t>(length - 1)];
  const std::size_t e = level.map.find(items, length, h);
  return e == ItemsetMap::kNone ? -1 : supportInRow(level, e, r);
}

int SubsetCaps::capOf(int r, const int* items, int length, std::uint64_t h) {
  const int s = length - 1;
  const int missBound = missBounds_[s][r];
  // Supports are never negative, so a miss bound of 0 is as low as any cap can go.
  if (missBound == 0) return 0;
  if (s == 1) {
    return std::min(
        {missBound, singleBound(r, singlePlace(items[0])), singleBound(r, singlePlace(items[1]))});
  }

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
    if (bound < 0) bound = capOf(r, subset.data(), s, hs);
    result = std::min(result, bound);
  }
  // The recursion worked in smaller sizes' memos only: this one's cells did not move.
  memo.caps[at] = result;
  return result;
}

int SubsetCaps::max(int s, std::size_t e, int plainMax, int atLeast) {
  const Level& level = levels_[static_cast<std::size_t>(s)];
  std::fill(rowKeeps_.begin(), rowKeeps_.end(), 0);
  for (int j = level.latest[e]; j >= 0; j = level.earlier[j]) rowKeeps_[level.rowOf[j]] = 1;
  const std::vector<int>& missBounds = missBounds_[static_cast<std::size_t>(s)];
  const ItemsetMap::Entry& entry = level.map.entry(e);
  const int* items = level.map.items(entry);
  const int length = entry.length;

  // What every row that needs a bound reads: the items' places in the table of single items and,
  // from three items on, the subsets and their entries in the map of their size, each looked up
  // once, when a row first needs it.
  int* places = places_.data();
  for (int k = 0; k < length; ++k) places[k] = singlePlace(items[k]);
  const Level& below = levels_[static_cast<std::size_t>(s - 1)];
  for (int drop = 0; s >= 2 && drop < length; ++drop) subsetEntries_[drop] = kNotLookedUp;
  auto subsetEntry = [&](int drop) {
    std::size_t& at = subsetEntries_[drop];
    if (at == kNotLookedUp) {
      int* subset = subsets_.data() + static_cast<std::size_t>(drop) * s;
      std::copy(items, items + drop, subset);
      std::copy(items + drop + 1, items + length, subset + drop);
      subsetHashes_[drop] = ItemsetMap::hashOf(subset, s);
      at = below.map.find(subset, s, subsetHashes_[drop]);
    }
    return at;
  };

  int max = plainMax;
  for (int r = 0; r < filled_ && max >= atLeast; ++r) {
    // A row with a miss bound of 0 adds 0 whether it keeps the itemset or not.
    if (rowKeeps_[r] != 0 || missBounds[r] == 0) continue;
    int cap = missBounds[r];
    if (s == 1) {
      cap = std::min({cap, singleBound(r, places[0]), singleBound(r, places[1])});
    } else if (s == 2) {
      // A pair the row does not keep is bounded by the row's pair miss bound and its two items; a
      // pair it keeps has more support than that miss bound. So a pair whose first bound does
      // not go below the cap found so far cannot lower it, kept or not, and needs no lookup.
      const int single[3] = {singleBound(r, places[0]), singleBound(r, places[1]),
                             singleBound(r, places[2])};
      for (int drop = 0; drop < 3 && cap > 0; ++drop) {
        const int missing =
            std::min({missBounds_[1][r], single[drop == 0 ? 1 : 0], single[drop == 2 ? 1 : 2]});
        if (missing >= cap) continue;
        const std::size_t at = subsetEntry(drop);
        const int kept = at == ItemsetMap::kNone ? -1 : supportInRow(below, at, r);
        cap = std::min(cap, kept >= 0 ? kept : missing);
      }
    } else {
      for (int drop = 0; drop < length && cap > 0; ++drop) {
        const std::size_t at = subsetEntry(drop);
        int bound = at == ItemsetMap::kNone ? -1 : supportInRow(below, at, r);
        if (bound < 0) {
          bound = capOf(r, subsets_.data() + static_cast<std::size_t>(drop) * s, s,
                        subsetHashes_[drop]);
        }
        cap = std::min(cap, bound);
      }
    }
    max -= missBounds[r] - cap;
  }
  return max;
}

}  // namespace varnel
