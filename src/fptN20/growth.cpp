// Pattern growth: FP-growth over the main tree and its conditional trees, filling the per-size
// lists while the thresholds rise.
//
// Where the work is cut short, it is work whose outcome cannot reach a list:
// - A tree at depth realK is never mined, so at depth realK - 1 no conditional counts are formed
//   and no conditional tree is built.
// - A position whose support is below threshold cannot give a conditional count that reaches it,
//   unless a path of the tree holds an item twice.
// - Only the first k positions of the sorted conditional counts are read, so the sort leaves the
//   sub-ranges beyond them unsorted (q_sortDPrefix).
// - On a single path, counts never increase away from the root, so a combination whose deepest
//   count is below every threshold it could still meet ends its branch of the enumeration.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "compact_tree.h"
#include "fptN20.h"
#include "header_table.h"
#include "main_tree.h"
#include "node_pool.h"
#include "sorts.h"

namespace varnel {

namespace {

struct PrefixPath {
  std::size_t begin;  // of its ranks in Level::prefixRanks
  std::size_t end;
  int count;
};

// Scratch arrays of one recursion depth, reused by every tree mined at that depth.
struct Level {
  // Per header position of the tree being mined; all 0 between examinations, and condNonZero
  // (a bit per position) all clear.
  std::vector<int> condCounts;
  std::vector<std::uint64_t> condNonZero;
  std::vector<int> condPos;     // the sort's companion: the position each count belongs to
  std::vector<int> condRankOf;  // per header position: its conditional rank, or -1
  std::vector<int> condItems;   // per conditional rank: its item
  // Sound results: the positions that reached threshold as sort keys, and their counts in order.
  std::vector<std::uint64_t> reached;
  std::vector<int> reachedCounts;
  // The prefix paths of the examined chain, recorded while counting: the header positions of
  // each node's ancestors from its parent upward, with the node's count.
  std::vector<int> prefixRanks;
  std::vector<PrefixPath> prefixPaths;
  std::vector<int> pathItems;
  std::vector<int> pathRanks;
  std::vector<int> values;  // single path: items and counts from the root down
  std::vector<int> counts;
  // The conditional tree of the examined position, mined at the next depth: built from the
  // prefix paths, their conditional ranks sorted, by PathSorter and buildSortedPaths.
  CompactTree conTree;
  std::vector<int> conCounts;   // per node of conTree
  HeaderTable conHeader;        // its supports and repeats; it has no chains of nodes
  std::vector<int> pathBuffer;  // the prefix paths' conditional ranks, one path after another
  std::vector<WeightedPath> paths;
  std::vector<std::pair<std::uint64_t, int>> pathWords;  // paths of at most 64 ranks, and counts
  std::vector<int> wordSlots;  // mergeEqualWords' table, all -1 between uses
  std::vector<int> open;
  PathSorter sorter;
};

// Conditional headers up to this many positions have a path's ranks put in order through a bit
// set.
constexpr int kBitSortUpTo = 256;

// How many nodes of a main tree's chain ahead of the one read its path is fetched.
constexpr int kPrefetchAhead = 8;

// Trees with fewer nodes than this are walked directly.
constexpr std::size_t kCompactFrom = 1 << 16;
// Headers with at least this many positions have their conditional counts sorted by the sort
// that passes runs of zeros at once: only a few of the positions are ancestors of a chain. (From
// 256 down to 32: 5 % fewer instructions on T10I4D100K's stream, no change on retail's, 1 % fewer
// on connect's; below 32 nothing more.)
constexpr int kSparseSortFrom = 32;

// Puts an examination's conditional counts back to 0 once they have been read, clearing their
// bits too: through the bits of the nonzero counts, unless the sort that ignores the bits moved
// the counts (sorted), then the whole range.
struct ZeroAgain {
  int* counts;
  std::uint64_t* bits;
  int count;
  bool sorted = false;
  bool done = false;
  void now() {
    if (done) return;
    done = true;
    const std::size_t words = (static_cast<std::size_t>(count) + 63) / 64;
    if (sorted) {
      std::fill(counts, counts + count, 0);
      std::fill(bits, bits + words, 0);
      return;
    }
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
        counts[w * 64 + static_cast<std::size_t>(__builtin_ctzll(word))] = 0;
      }
      bits[w] = 0;
    }
  }
  ~ZeroAgain() { now(); }
};

// The smallest threshold that an admission at depth or deeper must reach.
int lowestThresholdFrom(int depth) {
  int lowest = thresholdK[realK - 1];
  for (int d = std::max(depth, 1); d < realK - 1; ++d) lowest = std::min(lowest, thresholdK[d]);
  return lowest;
}

// The itemset under construction. The candidate at depth d is the examined item followed by the
// d prefix items, and the prefix of depth d + 1 is exactly the candidate of depth d: so all of
// them share one buffer, the depth-d candidate starting at position realK - 1 - d.
class Growth {
 public:
  Growth(const int* prefix, int depth)
      : buffer_(realK + 1), levels_(realK + 1), compactAt_(realK + 1, nullptr) {
    std::copy(prefix, prefix + depth, buffer_.begin() + (realK - depth));
  }

  // Mines tree; items[i] is the item of its header position i.
  void grow(FPNode* tree, const HeaderTable& header, const int* items, int count, int depth);
  // grow for a conditional tree built at depth - 1 (levels_[depth - 1].conTree).
  void growConditional(const int* items, int count, int depth);
  // The header loops of grow, for a tree that is not a single path. tree may be null at the
  // depth of the compact copy, which stands for it.
  void examineAll(FPNode* tree, const HeaderTable& header, const int* items, int count, int depth);
  // Walks tree (the one mined at depth) through a compact copy.
  void useCompactCopy(FPNode* tree, int count, int depth) {
    ownCompact_ = std::make_unique<CompactTree>(tree, count);
    useCompact(ownCompact_.get(), depth);
  }
  // Walks the tree mined at depth through compact, which stays the caller's.
  void useCompact(const CompactTree* compact, int depth) { compactAt_[depth] = compact; }
  // Walks the main tree, mined at depth 0, through the root paths of its nodes.
  void useMainTree(const MainTree* main) { main_ = main; }
  void enumerate(const int* values, const int* counts, int start, int n, int depth);
  // Builds the conditional tree from the prefix paths recorded in level; the tree they come from
  // has positions header positions.
  void conditionalTree(FPNode*& conRoot, HeaderTable& conHeader, int k, const int* items,
                       int positions, Level& level);

 private:
  int* candidate(int depth) { return buffer_.data() + (realK - 1 - depth); }
  bool examine(FPNode* tree, const HeaderTable& header, const int* items, int count, int depth,
               int i, bool cutOff);

  std::vector<int> buffer_;
  std::vector<Level> levels_;
  // Builds levels_[depth].conTree from the prefix paths recorded there, for the k conditional
  // ranks of levels_[depth].condPos; the examined tree has count positions.
  void compactConditionalTree(const HeaderTable& header, int k, int count, int depth);
  // The two ways of compactConditionalTree: paths as words of bits (at most 64 ranks, none
  // listed twice), or as lists of ranks.
  void wordConditionalTree(Level& level);
  void listConditionalTree(const HeaderTable& header, int k, Level& level);

  std::unique_ptr<CompactTree> ownCompact_;
  // Per depth, the compact form of the tree mined there, or null to walk its nodes.
  std::vector<const CompactTree*> compactAt_;
  const MainTree* main_ = nullptr;  // when set, the tree mined at depth 0
};

void Growth::grow(FPNode* tree, const HeaderTable& header, const int* items, int count, int depth) {
  if (depth >= realK || tree == nullptr) return;

  if (tree->numBranch == 1) {
    // A single path is enumerated, not recursed into. An item listed twice in a transaction
    // makes the path longer than the header.
    Level& level = levels_[depth];
    level.values.clear();
    level.counts.clear();
    for (ChildLink* link = tree->children; link != nullptr; link = link->node->children) {
      level.values.push_back(link->node->item);
      level.counts.push_back(link->node->count);
    }
    enumerate(level.values.data(), level.counts.data(), 0, static_cast<int>(level.values.size()),
              depth);
    return;
  }

  examineAll(tree, header, items, count, depth);
}

void Growth::growConditional(const int* items, int count, int depth) {
  if (depth >= realK) return;
  Level& built = levels_[depth - 1];
  CompactTree& tree = built.conTree;
  if (tree.isSinglePath()) {
    Level& level = levels_[depth];
    level.values.clear();
    level.counts.clear();
    for (std::size_t p = 1; p < tree.nodes.size(); ++p) {
      level.values.push_back(items[tree.nodes[p].rank]);
      level.counts.push_back(built.conCounts[p]);
    }
    enumerate(level.values.data(), level.counts.data(), 0, static_cast<int>(level.values.size()),
              depth);
    return;
  }
  tree.makeChains(count, built.conCounts);
  compactAt_[depth] = &tree;
  examineAll(nullptr, built.conHeader, items, count, depth);
}

void Growth::examineAll(FPNode* tree, const HeaderTable& header, const int* items, int count,
                        int depth) {
  const int split = std::min(startHeader, count);
  if (legacy) {
    // As first described: loop A from the split down, then loop B up, cut off at the first
    // support below threshold.
    for (int i = split - 1; i >= 0; --i) examine(tree, header, items, count, depth, i, false);
    for (int i = split; i < count; ++i) {
      if (!examine(tree, header, items, count, depth, i, true)) break;
    }
    return;
  }
  // With sound results the lists do not depend on the order of mining (see addToLargeList): the
  // positions go in the order that raises the thresholds soonest, and every one is cut off where
  // the sizes still to come can no longer be reached. A conditional header goes from its most
  // frequent position on. The main tree's first half goes from both of its ends in turn: the
  // most frequent items give the high supports of small itemsets, the items at the split (loop
  // A's start) those of larger ones where patterns of middling items make them (T10I4D100K), and
  // a long tail of rare items in long transactions (a click stream), which the first loop would
  // begin with while the thresholds are low, waits until they have risen.
  int next = 0;
  if (depth == 0) {
    for (int low = 0, high = split - 1; low <= high; ++low, --high) {
      examine(tree, header, items, count, depth, low, true);
      if (high > low) examine(tree, header, items, count, depth, high, true);
    }
    next = split;
  }
  for (int i = next; i < count; ++i) {
    if (!examine(tree, header, items, count, depth, i, true)) break;
  }
}

// Examines header position i. In loop B (cutOff) a support below threshold ends the examination
// before admission, and the loop with it: returns false then.
bool Growth::examine(FPNode* tree, const HeaderTable& header, const int* items, int count,
                     int depth, int i, bool cutOff) {
  tickMining();
  int* cand = candidate(depth);
  cand[0] = items[i];
  int support = 0;
  if (header.supports.empty()) {
    for (FPNode* r = header.heads[i]; r != nullptr; r = r->nodeLink) support += r->count;
  } else {
    support = header.supports[i];
  }
  // Legacy rules prune with the global threshold, as first described (which items a conditional
  // header holds decides the order of its ties, and so the lists). With sound results only the
  // sizes still to come count: the examined itemset's own and the larger ones.
  const int below = legacy ? threshold : lowestThresholdFrom(depth);
  if (cutOff && support < below) return false;

  if (depth > 0 && support < oldThreshold && support >= thresholdK[depth]) {
    addToLargeList(cand, support, depth);
  }
  const int bar = legacy ? threshold : lowestThresholdFrom(depth + 1);
  if (depth + 1 >= realK || (support < bar && !header.repeats)) return true;

  // Conditional counts per header position. An ancestor's position is its own rank: the items of
  // a header are distinct, so the first chain carrying its item is its own.
  Level& level = levels_[depth];
  if (level.condCounts.size() < static_cast<std::size_t>(count)) {
    level.condCounts.resize(count, 0);
    level.condPos.resize(count);
    level.condNonZero.resize((static_cast<std::size_t>(count) + 63) / 64, 0);
  }
  level.prefixRanks.clear();
  level.prefixPaths.clear();
  int* condCounts = level.condCounts.data();
  int* condPos = level.condPos.data();
  std::uint64_t* condNonZero = level.condNonZero.data();
  ZeroAgain zeroAgain{condCounts, condNonZero, count};
  int k = 0;
  auto countAncestor = [&](int l, int add) {
    level.prefixRanks.push_back(l);
    const int before = condCounts[l];
    if (before == 0) condNonZero[l >> 6] |= std::uint64_t{1} << (l & 63);
    condCounts[l] = before + add;
    if (before < bar && before + add >= bar) {
      condPos[l] = l;
      ++k;
    }
  };
  if (depth == 0 && main_ != nullptr) {
    const MainTree& m = *main_;
    level.prefixPaths.reserve(static_cast<std::size_t>(m.chainBegin[i + 1] - m.chainBegin[i]));
    const int end = m.chainBegin[i + 1];
    for (int q = m.chainBegin[i]; q < end; ++q) {
      // The paths of a chain lie far apart in a large range: each is fetched a few nodes ahead.
      if (q + kPrefetchAhead < end) __builtin_prefetch(m.chains[q + kPrefetchAhead].path);
      const MainTree::Node& node = m.chains[q];
      const int add = node.count;
      const std::size_t begin = level.prefixRanks.size();
      for (int d = node.depth - 1; d >= 0; --d) countAncestor(node.path[d], add);
      level.prefixPaths.push_back({begin, level.prefixRanks.size(), add});
    }
  } else if (compactAt_[depth] != nullptr) {
    const CompactTree& c = *compactAt_[depth];
    level.prefixPaths.reserve(static_cast<std::size_t>(c.chainBegin[i + 1] - c.chainBegin[i]));
    for (int q = c.chainBegin[i]; q < c.chainBegin[i + 1]; ++q) {
      const int add = c.chainCounts[q];
      const std::size_t begin = level.prefixRanks.size();
      for (int s = c.chainParents[q]; s != 0; s = c.nodes[s].parent) {
        countAncestor(c.nodes[s].rank, add);
      }
      level.prefixPaths.push_back({begin, level.prefixRanks.size(), add});
    }
  } else {
    for (FPNode* r = header.heads[i]; r != nullptr; r = r->nodeLink) {
      const int add = r->count;
      const std::size_t begin = level.prefixRanks.size();
      for (FPNode* s = r->parent; s != tree; s = s->parent) countAncestor(s->rank, add);
      level.prefixPaths.push_back({begin, level.prefixRanks.size(), add});
    }
  }
  if (k == 0) return true;

  const int* sortedCounts = condCounts;
  if (!legacy) {
    // With sound results a list does not depend on the order in which itemsets are found (see
    // addToLargeList): equal counts may come in any order, so only the k positions that reached
    // threshold are sorted, by count descending and then by position.
    std::vector<std::uint64_t>& keys = level.reached;
    keys.clear();
    const std::size_t words = (static_cast<std::size_t>(count) + 63) / 64;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t word = condNonZero[w]; word != 0; word &= word - 1) {
        const auto position =
            static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
        const int reached = condCounts[position];
        if (reached < bar) continue;
        keys.push_back((std::uint64_t{static_cast<std::uint32_t>(reached)} << 32) |
                       (0xffffffffu - position));
      }
    }
    std::sort(keys.begin(), keys.end(), std::greater<std::uint64_t>());
    level.reachedCounts.resize(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
      condPos[j] = static_cast<int>(0xffffffffu - static_cast<std::uint32_t>(keys[j]));
      level.reachedCounts[j] = static_cast<int>(keys[j] >> 32);
    }
    sortedCounts = level.reachedCounts.data();
  } else if (count >= kSparseSortFrom) {
    // The first k positions then hold exactly the counts that reached threshold, in the order the
    // whole sort gives them. Only those positions' companions are read, and each was set above to
    // name its position (hence its item); the others keep whatever an earlier sort left there.
    q_sortDPrefixSparse(condCounts, condPos, condNonZero, 0, count - 1, count, k);
  } else {
    q_sortDPrefix(condCounts, condPos, 0, count - 1, count, k);
    zeroAgain.sorted = true;
  }
  level.condItems.resize(k);
  for (int j = 0; j < k; ++j) level.condItems[j] = items[condPos[j]];

  compactConditionalTree(header, k, count, depth);
  // A conditional rank's chain gathers exactly the additions that formed its conditional count.
  level.conHeader.supports.assign(sortedCounts, sortedCounts + k);
  zeroAgain.now();
  growConditional(level.condItems.data(), k, depth + 1);
  return true;
}

void Growth::compactConditionalTree(const HeaderTable& header, int k, int count, int depth) {
  Level& level = levels_[depth];
  if (level.condRankOf.size() < static_cast<std::size_t>(count)) {
    level.condRankOf.resize(count, -1);
  }
  int* condRankOf = level.condRankOf.data();
  for (int j = 0; j < k; ++j) condRankOf[level.condPos[j]] = j;
  level.conHeader.repeats = false;
  // Without repeats in the examined tree a path's positions are distinct, and so are their
  // conditional ranks.
  if (!header.repeats && k <= 64) {
    wordConditionalTree(level);
  } else {
    listConditionalTree(header, k, level);
  }
  // Back to all -1 for the next tree at this depth.
  for (int j = 0; j < k; ++j) condRankOf[level.condPos[j]] = -1;
}

// A path of at most 64 distinct conditional ranks as the bits of a word. The list order of two
// paths: below their lowest differing rank they agree; the one holding that rank comes first,
// unless the other ends there (it is then a start of the first).
bool wordBefore(const std::pair<std::uint64_t, int>& x, const std::pair<std::uint64_t, int>& y) {
  const std::uint64_t differ = x.first ^ y.first;
  if (differ == 0) return false;
  const int b = __builtin_ctzll(differ);
  if ((x.first >> b & 1u) != 0) return (y.first >> b) != 0;
  return (x.first >> b) == 0;
}

// Replaces the paths of equal words by one, with the sum of their counts, in the order of their
// first occurrences. The tree built from the sorted words stays the same: equal words sort next
// to each other, and a word equal to the one before it only adds its count along its path.
// The paths of a large tree repeat a lot (on T10I4D100K and retail about nine words in ten are
// repeats, on connect one in three), and the sort then orders far fewer words.
void mergeEqualWords(std::vector<std::pair<std::uint64_t, int>>& words, std::vector<int>& slots) {
  constexpr std::size_t kFewWords = 64;
  if (words.size() < kFewWords) return;
  std::size_t size = 1;
  int shift = 64;
  while (size < 2 * words.size()) {
    size <<= 1;
    --shift;
  }
  if (slots.size() < size) slots.assign(size, -1);
  const std::size_t mask = size - 1;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto [word, count] = words[i];
    std::size_t h = static_cast<std::size_t>((word * 0x9e3779b97f4a7c15ull) >> shift) & mask;
    for (;; h = (h + 1) & mask) {
      const int at = slots[h];
      if (at < 0) {
        slots[h] = static_cast<int>(kept);
        words[kept++] = {word, count};
        break;
      }
      if (words[static_cast<std::size_t>(at)].first == word) {
        words[static_cast<std::size_t>(at)].second += count;
        break;
      }
    }
  }
  words.resize(kept);
  std::fill(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(size), -1);
}

void Growth::wordConditionalTree(Level& level) {
  const int* condRankOf = level.condRankOf.data();
  std::vector<std::pair<std::uint64_t, int>>& words = level.pathWords;
  words.clear();
  for (const PrefixPath& path : level.prefixPaths) {
    std::uint64_t word = 0;
    for (std::size_t q = path.begin; q < path.end; ++q) {
      const int j = condRankOf[level.prefixRanks[q]];
      if (j >= 0) word |= std::uint64_t{1} << j;
    }
    if (word != 0) words.push_back({word, path.count});
  }
  mergeEqualWords(words, level.wordSlots);
  std::sort(words.begin(), words.end(), wordBefore);
  // buildSortedPaths over the words: a path shares with the one before it the ranks below their
  // lowest differing rank.
  std::vector<CompactTree::Node>& nodes = level.conTree.nodes;
  std::vector<int>& counts = level.conCounts;
  std::vector<int>& open = level.open;
  nodes.clear();
  counts.clear();
  open.clear();
  nodes.push_back({0, 0});
  counts.push_back(0);
  std::uint64_t previous = 0;
  for (const auto& [word, add] : words) {
    const std::uint64_t differ = word ^ previous;
    const std::uint64_t below =
        differ == 0 ? word : word & ((std::uint64_t{1} << __builtin_ctzll(differ)) - 1);
    const std::size_t common = static_cast<std::size_t>(__builtin_popcountll(below));
    open.resize(std::min(open.size(), common));
    for (std::size_t d = 0; d < common; ++d) counts[open[d]] += add;
    for (std::uint64_t rest = word & ~below; rest != 0; rest &= rest - 1) {
      const int parent = open.empty() ? 0 : open.back();
      open.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({parent, __builtin_ctzll(rest)});
      counts.push_back(add);
    }
    previous = word;
  }
}

void Growth::listConditionalTree(const HeaderTable& header, int k, Level& level) {
  const int* condRankOf = level.condRankOf.data();
  std::vector<int>& buffer = level.pathBuffer;
  buffer.clear();
  // Every path's ranks fit: the buffer never moves while the paths point into it.
  buffer.reserve(level.prefixRanks.size());
  level.paths.clear();
  const bool bitSort = !header.repeats && k <= kBitSortUpTo;
  std::uint64_t bits[kBitSortUpTo / 64];
  for (const PrefixPath& path : level.prefixPaths) {
    const std::size_t begin = buffer.size();
    if (bitSort) {
      std::fill(bits, bits + kBitSortUpTo / 64, 0);
      bool any = false;
      for (std::size_t q = path.begin; q < path.end; ++q) {
        const int j = condRankOf[level.prefixRanks[q]];
        if (j >= 0) {
          bits[j >> 6] |= std::uint64_t{1} << (j & 63);
          any = true;
        }
      }
      if (!any) continue;
      for (int w = 0; w * 64 < k; ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
          buffer.push_back(w * 64 + __builtin_ctzll(word));
        }
      }
    } else {
      for (std::size_t q = path.begin; q < path.end; ++q) {
        const int j = condRankOf[level.prefixRanks[q]];
        if (j >= 0) buffer.push_back(j);
      }
      if (buffer.size() == begin) continue;
      // Equal conditional ranks carry equal items, so every correct sort gives the same path.
      std::sort(buffer.begin() + static_cast<std::ptrdiff_t>(begin), buffer.end());
      for (std::size_t q = begin + 1; q < buffer.size(); ++q) {
        if (buffer[q] == buffer[q - 1]) level.conHeader.repeats = true;
      }
    }
    level.paths.push_back(
        {buffer.data() + begin, static_cast<int>(buffer.size() - begin), path.count});
  }
  level.sorter.sort(level.paths, k);
  buildSortedPaths(level.paths, level.conTree, level.conCounts, level.open, [](int, int) {});
}

// buildConTree from the prefix paths recorded in level; level.condPos[0 .. k - 1] are the
// positions of items in the header of the tree they come from.
void Growth::conditionalTree(FPNode*& conRoot, HeaderTable& conHeader, int k, const int* items,
                             int positions, Level& level) {
  conHeader.reset(k);
  conRoot = newRoot();
  if (level.condRankOf.size() < static_cast<std::size_t>(positions)) {
    level.condRankOf.resize(positions, -1);
  }
  int* condRankOf = level.condRankOf.data();
  for (int j = 0; j < k; ++j) condRankOf[level.condPos[j]] = j;
  std::vector<int>& pathItems = level.pathItems;
  std::vector<int>& pathRanks = level.pathRanks;
  for (const PrefixPath& path : level.prefixPaths) {
    pathRanks.clear();
    for (std::size_t q = path.begin; q < path.end; ++q) {
      const int j = condRankOf[level.prefixRanks[q]];
      if (j >= 0) pathRanks.push_back(j);
    }
    // Equal conditional ranks carry equal items, so every correct sort gives the same path.
    std::sort(pathRanks.begin(), pathRanks.end());
    const int length = static_cast<int>(pathRanks.size());
    pathItems.resize(length);
    for (int q = 0; q < length; ++q) pathItems[q] = items[pathRanks[q]];
    int newBranches = 0;
    insert_tree(pathItems.data(), pathRanks.data(), path.count, 0, length, conRoot, conHeader,
                newBranches);
  }
  // Back to all -1 for the next tree at this depth.
  for (int j = 0; j < k; ++j) condRankOf[level.condPos[j]] = -1;
}

void Growth::enumerate(const int* values, const int* counts, int start, int n, int depth) {
  if (depth >= realK || start == n) return;
  int* cand = candidate(depth);
  for (int p = start; p < n; ++p) {
    tickMining();
    // Neither this admission nor any below it can pass: counts only fall further down the path,
    // and thresholds only rise.
    if (counts[p] < lowestThresholdFrom(depth)) break;
    cand[0] = values[p];
    if (depth > 0 && counts[p] < oldThreshold && counts[p] >= thresholdK[depth]) {
      addToLargeList(cand, counts[p], depth);
    }
    enumerate(values, counts, p + 1, n, depth + 1);
  }
}

}  // namespace

void FPgrowth(FPNode* tree, const HeaderTable& header, int count, const int* prefix, int depth) {
  if (depth >= realK || tree == nullptr) return;
  Growth growth(prefix, depth);
  if (tree->numBranch > 1 && depth + 1 < realK &&
      nodePool.cellsFrom(cellOf(tree)) >= kCompactFrom) {
    growth.useCompactCopy(tree, count, depth);
  }
  std::vector<int> items(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) items[i] = header.heads[i] != nullptr ? header.heads[i]->item : 0;
  growth.grow(tree, header, items.data(), count, depth);
}

void growMainTree(const MainTree& main) {
  if (realK < 2) return;  // nothing is admitted at depth 0
  Growth growth(nullptr, 0);
  if (main.singlePath) {
    growth.enumerate(main.pathItems.data(), main.pathCounts.data(), 0,
                     static_cast<int>(main.pathItems.size()), 0);
    return;
  }
  HeaderTable header;
  header.supports.assign(support1.begin(), support1.begin() + headerTableSize);
  header.repeats = main.repeats;
  growth.useMainTree(&main);
  growth.examineAll(nullptr, header, largeItem1.data(), headerTableSize, 0);
}

void buildConTree(FPNode*& conRoot, HeaderTable& conHeader, int k, const int* items,
                  const int* positions, FPNode* tree, const HeaderTable& header, int index) {
  Level level;
  level.condPos.assign(positions, positions + k);
  for (FPNode* s = header.heads[index]; s != nullptr; s = s->nodeLink) {
    const std::size_t begin = level.prefixRanks.size();
    for (FPNode* p = s->parent; p != tree; p = p->parent) level.prefixRanks.push_back(p->rank);
    level.prefixPaths.push_back({begin, level.prefixRanks.size(), s->count});
  }
  Growth(nullptr, 0).conditionalTree(conRoot, conHeader, k, items, header.size(), level);
}

void combine(const int* values, const int* counts, int start, int n, const int* prefix, int depth) {
  if (depth >= realK || start == n) return;
  Growth(prefix, depth).enumerate(values, counts, start, n, depth);
}

}  // namespace varnel
