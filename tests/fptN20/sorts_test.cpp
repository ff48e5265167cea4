// The miner's quicksorts: the tie orders of small examples worked by hand, the prefix-only sort
// against the whole sort on arrays full of ties, and ordered input on a small stack.
#include "sorts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fptN20.h"
#include "test_support.h"

namespace varnel {
namespace {

using KeyedSort = void (*)(int*, int*, int, int, int);

struct SortCase {
  const char* name;
  KeyedSort sort;
  std::vector<int> keys;
  std::string companions;  // one letter per key
  std::vector<int> sortedKeys;
  std::string sortedCompanions;
};

// The companions show where each of several equal keys went. The sorts are not stable: four equal
// keys turn abcd into dacb. These rows pin that tie order, so a sort that merely orders the keys
// would fail.
TEST(MinerSortsTest, TieOrdersOfSmallExamples) {
  const SortCase cases[] = {
      {"descending, two tied", q_sortD, {5, 7, 5, 9}, "abcd", {9, 7, 5, 5}, "dbac"},
      {"ascending, two tied", q_sortA, {5, 7, 5, 9}, "abcd", {5, 5, 7, 9}, "cabd"},
      {"descending, four equal", q_sortD, {4, 4, 4, 4}, "abcd", {4, 4, 4, 4}, "dacb"},
      {"ascending, four equal", q_sortA, {4, 4, 4, 4}, "abcd", {4, 4, 4, 4}, "dacb"},
      {"descending, two groups", q_sortD, {2, 9, 2, 9, 2}, "abcde", {9, 9, 2, 2, 2}, "dbeac"},
      {"descending, one element", q_sortD, {3}, "a", {3}, "a"},
      {"descending, ordered", q_sortD, {9, 5, 3, 1}, "abcd", {9, 5, 3, 1}, "abcd"},
      {"ascending, reversed", q_sortA, {9, 5, 3, 1}, "abcd", {1, 3, 5, 9}, "dcba"},
  };
  for (const SortCase& c : cases) {
    std::vector<int> keys = c.keys;
    std::vector<int> companions(c.companions.begin(), c.companions.end());
    const int n = static_cast<int>(keys.size());
    c.sort(keys.data(), companions.data(), 0, n - 1, n);
    EXPECT_EQ(keys, c.sortedKeys) << c.name;
    EXPECT_EQ(std::string(companions.begin(), companions.end()), c.sortedCompanions) << c.name;
  }
}

// Both bounds are inclusive: 0 to -1 is the empty range, while 1 to 1 and 0 to 0 hold one element.
TEST(MinerSortsTest, EmptyRangeIsLeftAlone) {
  std::vector<int> keys = {1, 2};
  std::vector<int> companions = {7, 8};
  q_sortD(keys.data(), companions.data(), 0, -1, 0);
  q_sortA(keys.data(), companions.data(), 1, 1, 2);
  q_sort2(keys.data(), 0, 0, 2);
  EXPECT_EQ(keys, (std::vector<int>{1, 2}));
  EXPECT_EQ(companions, (std::vector<int>{7, 8}));
}

// Only the last value is out of place; offerWithReSort in thresholds_test.cpp calls q_sort2 on
// this shape after overwriting entry N.
TEST(MinerSortsTest, SortTwoPlacesTheLastValueAmongDescendingOnes) {
  std::vector<int> keys = {9, 7, 7, 4, 2, 1, 6};
  q_sort2(keys.data(), 0, 6, 7);
  EXPECT_EQ(keys, (std::vector<int>{9, 7, 7, 6, 4, 2, 1}));
}

TEST(MinerSortsTest, PrefixSortMatchesTheWholeSortOnItsFirstPositions) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = 1 + static_cast<int>(random() % 200);
    // Few distinct values, mostly zeros: the shape of conditional counts.
    const int distinct = 1 + static_cast<int>(random() % 6);
    std::vector<int> keys(n);
    // About two keys in three are 0 outright, and the others may draw 0 too; with distinct 1 the
    // whole array is 0.
    for (int& key : keys) key = random() % 3 == 0 ? static_cast<int>(random() % distinct) : 0;
    std::vector<int> companions(n);
    // Starting positions as companions tell equal keys apart, so the comparison below covers which
    // of them landed where. Positions from k on are left unchecked.
    for (int i = 0; i < n; ++i) companions[i] = i;
    const int k = 1 + static_cast<int>(random() % n);

    std::vector<int> wholeKeys = keys;
    std::vector<int> wholeCompanions = companions;
    q_sortD(wholeKeys.data(), wholeCompanions.data(), 0, n - 1, n);
    q_sortDPrefix(keys.data(), companions.data(), 0, n - 1, n, k);
    for (int i = 0; i < k; ++i) {
      ASSERT_EQ(keys[i], wholeKeys[i]) << "trial " << trial << " position " << i;
      ASSERT_EQ(companions[i], wholeCompanions[i]) << "trial " << trial << " position " << i;
    }
  }
}

TEST(MinerSortsTest, SparseSortMakesThePrefixSortsExchanges) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 20000; ++trial) {
    // Sizes around the word boundaries of the bit set too; from all zeros to all nonzero.
    const int n = 1 + static_cast<int>(random() % (trial % 10 == 0 ? 3000 : 150));
    const int density = static_cast<int>(random() % 101);
    const int distinct = 1 + static_cast<int>(random() % 8);
    std::vector<int> keys(n, 0);
    std::vector<std::uint64_t> bits((n + 63) / 64, 0);
    for (int i = 0; i < n; ++i) {
      if (static_cast<int>(random() % 100) < density)
        keys[i] = static_cast<int>(random() % distinct);
      // The sparse sort is given one bit per key, set when the key is not 0: key 70 is bit 6 of
      // word 1. The bit follows the key and not density, since a drawn key can still be 0.
      if (keys[i] != 0) bits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    std::vector<int> companions(n);
    for (int i = 0; i < n; ++i) companions[i] = i;
    const int k = 1 + static_cast<int>(random() % n);

    std::vector<int> expectedKeys = keys;
    std::vector<int> expectedCompanions = companions;
    q_sortDPrefix(expectedKeys.data(), expectedCompanions.data(), 0, n - 1, n, k);
    q_sortDPrefixSparse(keys.data(), companions.data(), bits.data(), 0, n - 1, n, k);
    // The whole array is compared, not just the first k keys, so both sorts must also leave the
    // rest in the same state.
    ASSERT_EQ(keys, expectedKeys) << "trial " << trial;
    for (int i = 0; i < n; ++i) {
      // Companions have to match only where the key is not 0; which companion stands beside a 0
      // may differ between the two sorts.
      if (keys[i] != 0) {
        ASSERT_EQ(companions[i], expectedCompanions[i]) << "trial " << trial << " position " << i;
      }
      // The sort has to move the bits along with the keys, so that they still mark exactly the
      // nonzero positions afterwards.
      ASSERT_EQ((bits[i / 64] >> (i % 64)) & 1, keys[i] != 0 ? 1u : 0u) << "trial " << trial;
    }
  }
}

// 256 KiB for 30000 keys is under 9 bytes a key, so a recursion one level deep per key would
// overflow. Ordered input is what drives a quicksort with a badly placed pivot to that depth.
TEST(MinerSortsTest, OrderedInputDoesNotExhaustTheStack) {
  constexpr int kLength = 30000;
  std::vector<int> descending(kLength);
  std::vector<int> ascending(kLength);
  std::vector<int> companions(kLength);
  for (int i = 0; i < kLength; ++i) {
    descending[i] = kLength - i;
    ascending[i] = i;
    companions[i] = i;
  }
  std::vector<int> forSortTwo = descending;
  std::vector<int> forPrefix = descending;
  testing::runOnSmallStack(256 * 1024, [&] {
    q_sortD(descending.data(), companions.data(), 0, kLength - 1, kLength);
    q_sortA(ascending.data(), companions.data(), 0, kLength - 1, kLength);
    q_sort2(forSortTwo.data(), 0, kLength - 1, kLength);
    // With k equal to the length the prefix sort has to order everything, so the full check below
    // applies to it too. The companions are reused in whatever order the earlier sorts left them
    // and are not checked.
    q_sortDPrefix(forPrefix.data(), companions.data(), 0, kLength - 1, kLength, kLength);
  });
  for (int i = 0; i < kLength; ++i) {
    ASSERT_EQ(descending[i], kLength - i);
    ASSERT_EQ(ascending[i], i);
    ASSERT_EQ(forSortTwo[i], kLength - i);
    ASSERT_EQ(forPrefix[i], kLength - i);
  }
}

}  // namespace
}  // namespace varnel
