// The per-size lists of admitted itemsets and the threshold raise.
//
// A list is kept as appended entries, so that an entry's position orders it by insertion (dropping
// entries keeps the order of the rest); sorting them by support (descending) and then by
// position (descending) gives the list order. The raise needs
// the support at position limit of that order, which is the limit-th largest support inserted: a
// min-heap of the limit largest supports keeps it at its top.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <numeric>

#include "fptN20.h"

namespace varnel {

namespace {

// The storage of the lists of earlier runs, emptied, by list index: a run of a stream takes it
// again instead of growing new lists (and touching fresh pages) bucket after bucket. It holds what
// the largest run needed.
std::vector<LargeList>& spareLists() {
  static std::vector<LargeList> spare;
  return spare;
}

// Empties other and keeps in kept whichever of the two storages is larger.
template <typename T>
void keepLarger(std::vector<T>& kept, std::vector<T>& other) {
  other.clear();
  if (other.capacity() > kept.capacity()) kept.swap(other);
  std::vector<T>().swap(other);
}

}  // namespace

void startLargeLists(int count) {
  std::vector<LargeList>& spare = spareLists();
  releaseLargeLists();
  largeItemset.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < largeItemset.size() && i < spare.size(); ++i) {
    LargeList& list = largeItemset[i];
    list.entries = std::move(spare[i].entries);
    list.items = std::move(spare[i].items);
    list.limitHeap = std::move(spare[i].limitHeap);
    list.entries.clear();
    list.items.clear();
    list.limitHeap.clear();
  }
}

void releaseLargeLists() {
  std::vector<LargeList>& spare = spareLists();
  if (spare.size() < largeItemset.size()) spare.resize(largeItemset.size());
  for (std::size_t i = 0; i < largeItemset.size(); ++i) {
    LargeList& list = largeItemset[i];
    keepLarger(spare[i].entries, list.entries);
    keepLarger(spare[i].items, list.items);
    keepLarger(spare[i].limitHeap, list.limitHeap);
  }
  largeItemset.clear();
}

void recycleListItems(int index, std::vector<int>& items) {
  std::vector<LargeList>& spare = spareLists();
  const std::size_t i = static_cast<std::size_t>(index);
  if (spare.size() <= i) spare.resize(i + 1);
  keepLarger(spare[i].items, items);
}

namespace {

// Drops every entry that the result cannot return: below the list's keepFrom when ties are
// deferred, otherwise below the N-th largest support held (the result keeps the first N entries
// and those tied with the N-th, and the N-th largest support only rises as entries are added).
// REQUIRES: the list holds more than N entries, unless ties are deferred.
void dropHopeless(LargeList& list, int size) {
  int cut = list.keepFrom;
  if (!deferTies) {
    std::vector<int> supports(list.entries.size());
    for (std::size_t e = 0; e < supports.size(); ++e) supports[e] = list.entries[e].support;
    std::nth_element(supports.begin(), supports.begin() + (N - 1), supports.end(),
                     std::greater<int>());
    cut = std::max(cut, supports[N - 1]);
  }
  std::size_t kept = 0;
  for (std::size_t e = 0; e < list.entries.size(); ++e) {
    if (list.entries[e].support < cut) continue;
    if (kept != e) {
      list.entries[kept] = list.entries[e];
      std::copy_n(list.items.begin() + static_cast<std::ptrdiff_t>(e * size), size,
                  list.items.begin() + static_cast<std::ptrdiff_t>(kept * size));
    }
    ++kept;
  }
  list.entries.resize(kept);
  list.items.resize(kept * size);
  list.pruneAt = std::max(2 * kept, kFirstPrune);
}

// A sound bucket run leaves out the tie group at a size's N-th support when that support is 1 or
// when the group would make the list longer than twice the N asked for; the list is then every
// itemset with support above it, and what it leaves out has at most that support (the floor).
// Why the result depends on the bucket alone, whatever the order of mining: the miner never
// prunes an itemset whose support reaches the current threshold, and thresholds only rise, so
// every itemset with support >= the final threshold T is listed and every one left out has at
// most T - 1. While N are listed, the N-th listed support v is at most the bucket's N-th
// support s, so T ends at s (ties kept) or s + 1 (ties left out): with s >= 2 and at most
// 2 x N asked itemsets at or above s, the count of those listed at or above v never passes the
// bound while v = s; otherwise it does once v reaches s.
//
// The N-th largest support listed so far comes from the insertions per support: tracked is the
// largest v that N insertions reach (count of supports >= v, atOrAbove, at least N), so that it
// is the N-th largest once N are listed, and atOrAbove is then the count the rule compares.
void countInsertion(LargeList& list, int support) {
  const std::size_t at = static_cast<std::size_t>(support);
  if (at >= list.bySupport.size()) {
    list.bySupport.resize(std::max(at + 1, 2 * list.bySupport.size()));
  }
  ++list.bySupport[at];
  if (support >= list.tracked) ++list.atOrAbove;
  const std::int64_t n = N;
  while (static_cast<std::size_t>(list.tracked) < at &&
         list.atOrAbove - list.bySupport[static_cast<std::size_t>(list.tracked)] >= n) {
    list.atOrAbove -= list.bySupport[static_cast<std::size_t>(list.tracked)];
    ++list.tracked;
  }
}

}  // namespace

void addToLargeList(const int* items, int support, int index) {
  LargeList& list = largeItemset[index];
  const int size = index + 1;
  if (support >= list.keepFrom) {
    list.entries.push_back({support});
    list.items.insert(list.items.end(), items, items + size);
    const std::size_t i = static_cast<std::size_t>(index);
    if (mostHeld.size() <= i) mostHeld.resize(i + 1, 0);
    mostHeld[i] = std::max(mostHeld[i], list.entries.size());
  }
  // numLarge is the 32-bit count first described: past 2^31 insertions it wraps around (and the
  // threshold stops rising while it is negative), as it always has; the list counts in 64 bits.
  numLarge[index] = static_cast<int>(static_cast<std::uint32_t>(numLarge[index]) + 1u);
  ++list.inserted;
  if (numLarge[index] == 1 || support > list.maxSupport) list.maxSupport = support;

  const bool soundBucket = soundBucketRun();
  // A sound run that defers ties raises its thresholds to keepFrom, its limit being N.
  const bool soundDeferred = deferTies && !legacy && !soundBucket;
  const int wanted = limit[index];
  std::vector<int>& heap = list.limitHeap;
  if (soundBucket || deferTies) countInsertion(list, support);
  if (!soundBucket && !soundDeferred && wanted > 1) {
    offerLargest(heap, static_cast<std::size_t>(wanted), support);
  }
  if (deferTies && list.inserted >= N) {
    int keep = list.tracked;
    if (list.atOrAbove > kTieSlack * static_cast<std::int64_t>(N)) ++keep;
    list.keepFrom = std::max(list.keepFrom, keep);
  }

  if (numLarge[index] >= wanted) {
    int v = 0;
    if (soundBucket) {
      // The limit is N here: the tie group at the N-th support stays out at support 1 or when
      // it would pass twice the N asked.
      v = list.tracked;
      if (v == 1 || list.atOrAbove > 2 * static_cast<std::int64_t>(nAsked)) ++v;
    } else if (soundDeferred) {
      v = list.keepFrom;
    } else {
      // With a limit of 1 or less the head decides.
      v = wanted <= 1 ? list.maxSupport : heap.front();
    }
    if (v > thresholdK[index]) {
      thresholdK[index] = v;
      threshold = thresholdK[realK - 1];
      for (int i = realK - 2; i >= 1; --i) {
        if (thresholdK[i] < threshold) threshold = thresholdK[i];
      }
    }
  }

  if (N >= 1 && list.entries.size() >= list.pruneAt &&
      (deferTies || list.entries.size() > static_cast<std::size_t>(N))) {
    dropHopeless(list, size);
  }
}

namespace {

// The smallest and largest support of a list's entries, and whether a counting sort over that
// span is cheap: it spans no more than a few times the list's length (a whole file's range of
// supports goes through a comparison sort instead).
struct SupportRange {
  int low = 0;
  int high = -1;
  bool countable = false;
};

SupportRange supportRangeOf(const std::vector<LargeNode>& entries) {
  SupportRange range;
  if (entries.empty()) return range;
  range.low = range.high = entries[0].support;
  for (const LargeNode& entry : entries) {
    range.low = std::min(range.low, entry.support);
    range.high = std::max(range.high, entry.support);
  }
  const std::int64_t spread = std::int64_t{range.high} - range.low + 1;
  range.countable = spread <= 4 * static_cast<std::int64_t>(entries.size()) + 1024;
  return range;
}

// Puts into order the positions of the entries whose support is at least cut, in list order:
// support descending, then position descending (the later insertion first). Where the supports
// span is countable, that is a counting sort on support taken over the positions from the last to
// the first, written straight into order; otherwise a comparison sort. range is the entries'.
void listOrderFrom(const std::vector<LargeNode>& entries, const SupportRange& range, int cut,
                   std::vector<int>& order) {
  order.clear();
  const int low = std::max(range.low, cut);
  const int high = range.high;
  if (high < low) return;
  if (!range.countable) {
    for (std::size_t e = 0; e < entries.size(); ++e) {
      if (entries[e].support >= cut) order.push_back(static_cast<int>(e));
    }
    std::sort(order.begin(), order.end(), [&entries](int x, int y) {
      if (entries[x].support != entries[y].support) {
        return entries[x].support > entries[y].support;
      }
      return x > y;
    });
    return;
  }
  // next[high - v]: where the next entry of support v goes.
  std::vector<std::size_t> next(static_cast<std::size_t>(high - low) + 2, 0);
  for (const LargeNode& entry : entries) {
    if (entry.support >= low) ++next[static_cast<std::size_t>(high - entry.support) + 1];
  }
  for (std::size_t v = 1; v < next.size(); ++v) next[v] += next[v - 1];
  order.resize(next.back());
  for (std::size_t e = entries.size(); e-- > 0;) {
    const int support = entries[e].support;
    if (support >= low)
      order[next[static_cast<std::size_t>(high - support)]++] = static_cast<int>(e);
  }
}

// The N-th largest support of entries, whose range is range. REQUIRES: 1 <= N < entries.size().
int nthLargestSupport(const std::vector<LargeNode>& entries, const SupportRange& range) {
  if (range.countable) {
    // Counting down from the largest support: no copy of the supports to select from.
    std::vector<std::size_t> atSupport(static_cast<std::size_t>(range.high - range.low) + 1, 0);
    for (const LargeNode& entry : entries) {
      ++atSupport[static_cast<std::size_t>(range.high - entry.support)];
    }
    std::size_t seen = 0;
    for (std::size_t v = 0;; ++v) {
      seen += atSupport[v];
      if (seen >= static_cast<std::size_t>(N)) return range.high - static_cast<int>(v);
    }
  }
  std::vector<int> supports(entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e) supports[e] = entries[e].support;
  std::nth_element(supports.begin(), supports.begin() + (N - 1), supports.end(),
                   std::greater<int>());
  return supports[N - 1];
}

}  // namespace

std::vector<int> largeListOrder(int index) {
  const std::vector<LargeNode>& entries = largeItemset[index].entries;
  std::vector<int> order;
  listOrderFrom(entries, supportRangeOf(entries), INT_MIN, order);
  return order;
}

// The list order is by support first, so the entries it returns are exactly those whose support
// is not below the N-th largest (all of them with N or fewer, or N below 1): only those are
// ordered.
std::vector<int> largeListCut(int index) {
  std::vector<int> order;
  largeListCut(index, order);
  return order;
}

void largeListFrom(int index, int cut, std::vector<int>& order) {
  const std::vector<LargeNode>& entries = largeItemset[index].entries;
  listOrderFrom(entries, supportRangeOf(entries), cut, order);
}

void largeListCut(int index, std::vector<int>& order) {
  const std::vector<LargeNode>& entries = largeItemset[index].entries;
  const SupportRange range = supportRangeOf(entries);
  const bool cutShort = N >= 1 && entries.size() > static_cast<std::size_t>(N);
  listOrderFrom(entries, range, cutShort ? nthLargestSupport(entries, range) : INT_MIN, order);
}

}  // namespace varnel

namespace varnel {

void canonicalOrder(const std::vector<LargeNode>& entries, std::vector<int>& items, int size,
                    std::vector<int>& order) {
  const std::size_t width = static_cast<std::size_t>(size);
  for (const int e : order) {
    int* first = items.data() + static_cast<std::size_t>(e) * width;
    std::sort(first, first + size);
  }
  // The order is by support already: only each run of equal supports is sorted, by items.
  const int* base = items.data();
  auto byItems = [base, width](int x, int y) {
    const int* a = base + static_cast<std::size_t>(x) * width;
    const int* b = base + static_cast<std::size_t>(y) * width;
    return std::lexicographical_compare(a, a + width, b, b + width);
  };
  for (std::size_t r = 0; r < order.size();) {
    const int support = entries[static_cast<std::size_t>(order[r])].support;
    std::size_t end = r + 1;
    while (end < order.size() && entries[static_cast<std::size_t>(order[end])].support == support) {
      ++end;
    }
    if (end - r > 1) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(r),
                order.begin() + static_cast<std::ptrdiff_t>(end), byItems);
    }
    r = end;
  }
}

}  // namespace varnel
