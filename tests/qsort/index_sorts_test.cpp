// The index quicksorts: the tie orders of small examples worked by hand, for all three key and
// companion types, and ordered input that must not exhaust a small stack.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qsort.h"
#include "test_support.h"

namespace varnel {
namespace {

// The letters make equal keys distinguishable, so a case fixes not only the descending key order
// but also where each tied element ends up.
struct SortCase {
  const char* name;
  std::vector<int> keys;
  std::string companions;  // one letter per key
  std::vector<int> sortedKeys;
  std::string sortedCompanions;
};

// Ties do not keep their input order: four equal keys turn abcd into cdab, where a stable sort
// would leave abcd. A change to the sorts that still orders the keys correctly can therefore fail
// here.
const SortCase kCases[] = {
    {"ties of two", {5, 7, 5, 9}, "abcd", {9, 7, 5, 5}, "dbca"},
    {"four equal keys", {4, 4, 4, 4}, "abcd", {4, 4, 4, 4}, "cdab"},
    {"two groups", {2, 9, 2, 9, 2}, "abcde", {9, 9, 2, 2, 2}, "bdeac"},
    {"one element", {3}, "a", {3}, "a"},
    {"already descending", {9, 5, 3, 1}, "abcd", {9, 5, 3, 1}, "abcd"},
    {"ascending", {1, 3, 5, 9}, "abcd", {9, 5, 3, 1}, "dcba"},
};

// Runs sort on the case converted to key type Key and companion type Companion.
template <typename Key, typename Companion>
void expectCase(const SortCase& c, void (*sort)(Companion*, Key*, int, int)) {
  std::vector<Key> keys(c.keys.begin(), c.keys.end());
  std::vector<Companion> companions(c.companions.begin(), c.companions.end());
  // Both bounds are inclusive, hence size - 1, and the companions come before the keys. Swapped
  // arguments would still compile where both types are int.
  sort(companions.data(), keys.data(), 0, static_cast<int>(keys.size()) - 1);
  EXPECT_EQ(std::vector<Key>(c.sortedKeys.begin(), c.sortedKeys.end()), keys) << c.name;
  EXPECT_EQ(std::string(companions.begin(), companions.end()), c.sortedCompanions) << c.name;
}

TEST(IndexSortsTest, TieOrdersOfSmallExamples) {
  for (const SortCase& c : kCases) {
    expectCase<int, int>(c, quicksort_i);
    expectCase<double, int>(c, quicksort);
    expectCase<int, unsigned short>(c, quicksort_i_indShort);
  }
}

TEST(IndexSortsTest, EmptyRangeIsLeftAlone) {
  std::vector<int> keys = {3, 1};
  std::vector<int> companions = {7, 8};
  // A last index below the first is an empty range, and equal indexes are a range of one. Neither
  // may touch the arrays, although 3, 1 and 7, 8 would allow a swap.
  quicksort_i(companions.data(), keys.data(), 0, -1);
  quicksort_i(companions.data(), keys.data(), 1, 1);
  EXPECT_EQ(keys, (std::vector<int>{3, 1}));
  EXPECT_EQ(companions, (std::vector<int>{7, 8}));
}

TEST(IndexSortsTest, PartitionSplitsAroundTheFirstKey) {
  std::vector<int> keys = {5, 7, 5, 9};
  std::vector<int> companions = {0, 1, 2, 3};
  // The result is the split point, not the final place of the first key: that key, companion 0,
  // ends at index 3 while p is 2. Indexes 0 to p hold keys of at least 5, the rest keys of at most
  // 5.
  const int p = partition_i(companions.data(), keys.data(), 0, 3);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(keys, (std::vector<int>{9, 7, 5, 5}));
  EXPECT_EQ(companions, (std::vector<int>{3, 1, 2, 0}));
}

TEST(IndexSortsTest, SubRangeLeavesTheRestAlone) {
  // The outer keys 1 and 0 and their companions 10 and 11 are guards. Sorting from index 0 would
  // move the 1 behind the larger keys.
  std::vector<int> keys = {1, 5, 7, 5, 9, 0};
  std::vector<int> companions = {10, 0, 1, 2, 3, 11};
  quicksort_i(companions.data(), keys.data(), 1, 4);
  EXPECT_EQ(keys, (std::vector<int>{1, 9, 7, 5, 5, 0}));
  EXPECT_EQ(companions, (std::vector<int>{10, 3, 1, 2, 0, 11}));
}

TEST(IndexSortsTest, OrderedInputDoesNotExhaustTheStack) {
  constexpr int kLength = 30000;
  std::vector<int> descending(kLength);
  std::vector<int> ascending(kLength);
  std::vector<int> companions(kLength);
  for (int i = 0; i < kLength; ++i) {
    descending[i] = kLength - i;
    ascending[i] = i;
    companions[i] = i;
  }
  // 256 KB over 30000 elements is under 9 bytes each, too little for a stack frame per element.
  // Recursion that goes one level deeper for each key of ordered input would overflow.
  testing::runOnSmallStack(256 * 1024, [&] {
    quicksort_i(companions.data(), descending.data(), 0, kLength - 1);
    // The companions arrive as the first sort left them, which does not matter because only the
    // keys are checked below.
    quicksort_i(companions.data(), ascending.data(), 0, kLength - 1);
  });
  for (int i = 0; i < kLength; ++i) {
    ASSERT_EQ(descending[i], kLength - i);
    ASSERT_EQ(ascending[i], kLength - 1 - i);
  }
}

}  // namespace
}  // namespace varnel
