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
  mergeWindowRows(level.map, window_, entryCounts_, s, 0, filled_, missBounds_[s], 0, &level.links);
  if (s == 0) buildSingles();
  return level.map;
}

int SubsetCaps::supportInRow(const Level& level, std::size_t e, int r) {
  const MergeLinks::Record* records = level.links.records.data();
  int support = -1;
  for (int j = level.links.latest[e]; j >= 0 && records[j].row >= r; j = records[j].earlier) {
    if (records[j].row == r) support = std::max(support, 0) + records[j].support;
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
  // Every item's bounds at once: the records of size 1 are few beside the answer's candidates,
  // and most items are asked for.
  const std::size_t rows = static_cast<std::size_t>(filled_);
  singleBounds_.resize(singles.size() * rows);
  // Without a branch per cell, which the data would decide: every cell starts at its row's miss
  // bound, a kept cell is set to 0 and then its supports added.
  const MergeLinks& links = levels_[0].links;
  const int* missBounds = missBounds_[0].data();
  int* bounds = singleBounds_.data();
  for (std::size_t at = 0; at < singleBounds_.size(); at += rows) {
    for (std::size_t r = 0; r < rows; ++r) bounds[at + r] = missBounds[r];
  }
  for (const MergeLinks::Record& record : links.records) {
    bounds[record.entry * rows + static_cast<std::size_t>(record.row)] = 0;
  }
  for (const MergeLinks::Record& record : links.records) {
    bounds[record.entry * rows + static_cast<std::size_t>(record.row)] += record.support;
  }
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
    return std::min({missBound, singleRow(items[0])[r], singleRow(items[1])[r]});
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
  const int* missBounds = missBounds_[static_cast<std::size_t>(s)].data();
  const ItemsetMap& map = level.map;
  const ItemsetMap::Entry& entry = map.entry(e);
  const int* items = map.items(entry);
  const int length = entry.length;
  // Which rows keep the itemset (they add nothing), from its records.
  char* keeps = rowKeeps_.data();
  std::fill(keeps, keeps + filled_, 0);
  const MergeLinks::Record* records = level.links.records.data();
  for (int j = level.links.latest[e]; j >= 0; j = records[j].earlier) keeps[records[j].row] = 1;
  int max = plainMax;

  if (s == 1) {
    // A pair's cap is two reads and a min per row, the same work for every row: no branch that
    // the data decides.
    const int* first = singleRow(items[0]);
    const int* second = singleRow(items[1]);
    int lowered = 0;
    for (int r = 0; r < filled_; ++r) {
      const int by = missBounds[r] - std::min({missBounds[r], first[r], second[r]});
      lowered += keeps[r] != 0 ? 0 : by;
    }
    return max - lowered;
  }

  // From three items on, each subset looked up in the map of its size once, when a row first
  // needs it.
  const Level& below = levels_[static_cast<std::size_t>(s - 1)];
  for (int drop = 0; drop < length; ++drop) subsetEntries_[drop] = kNotLookedUp;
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

  if (s == 2) {
    // A pair the row does not keep is bounded by the row's pair miss bound and its two items; a
    // pair it keeps has more support than that miss bound. So a pair whose first bound does not
    // go below the cap found so far cannot lower it, kept or not, and needs no lookup.
    const int* single[3] = {singleRow(items[0]), singleRow(items[1]), singleRow(items[2])};
    const int* pairBounds = missBounds_[1].data();
    for (int r = 0; r < filled_ && max >= atLeast; ++r) {
      const int a = single[0][r];
      const int b = single[1][r];
      const int c = single[2][r];
      // No pair's bound goes below the row's miss bound unless the smallest of the pair miss
      // bound and the items' bounds does: then the cap is the miss bound, and the row adds it,
      // as a row that keeps the itemset adds nothing. One test, the same for most rows.
      if ((keeps[r] != 0) | (std::min({pairBounds[r], a, b, c}) >= missBounds[r])) continue;
      const int missing[3] = {std::min({pairBounds[r], b, c}), std::min({pairBounds[r], a, c}),
                              std::min({pairBounds[r], a, b})};
      int cap = missBounds[r];
      for (int drop = 0; drop < 3 && cap > 0; ++drop) {
        if (missing[drop] >= cap) continue;
        const std::size_t at = subsetEntry(drop);
        const int kept = at == ItemsetMap::kNone ? -1 : supportInRow(below, at, r);
        cap = std::min(cap, kept >= 0 ? kept : missing[drop]);
      }
      max -= missBounds[r] - cap;
    }
    return max;
  }

  for (int r = 0; r < filled_ && max >= atLeast; ++r) {
    // A row with a miss bound of 0 adds 0 whether it keeps the itemset or not.
    if (keeps[r] != 0 || missBounds[r] == 0) continue;
    int cap = missBounds[r];
    for (int drop = 0; drop < length && cap > 0; ++drop) {
      const std::size_t at = subsetEntry(drop);
      int bound = at == ItemsetMap::kNone ? -1 : supportInRow(below, at, r);
      if (bound < 0) {
        bound =
            capOf(r, subsets_.data() + static_cast<std::size_t>(drop) * s, s, subsetHashes_[drop]);
      }
      cap = std::min(cap, bound);
    }
    max -= missBounds[r] - cap;
  }
  return max;
}

}  // namespace varnel
