// ItemList: the items of a record, in place up to kInline items and on the heap beyond, must act
// as the std::vector<int> it stands for through every growth, copy and move.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "fptN20.h"

namespace varnel {
namespace {

std::vector<int> countingFrom(int first, std::size_t n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

ItemList built(const std::vector<int>& items) {
  ItemList list;
  for (int item : items) list.push_back(item);
  return list;
}

// Sizes on both sides of the in-place capacity and across a heap growth.
class ItemListSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ItemListSizes, GrowsCopiesAndMovesAsAVector) {
  const std::vector<int> expected = countingFrom(7, GetParam());
  ItemList list = built(expected);
  EXPECT_EQ(list.size(), expected.size());
  EXPECT_EQ(list, expected);
  EXPECT_EQ(std::vector<int>(list), expected);

  ItemList copy = list;
  copy.push_back(99);  // the copy has storage of its own
  EXPECT_EQ(list, expected);

  ItemList moved = std::move(list);
  EXPECT_EQ(moved, expected);
  EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  list = built({1, 2});       // and usable again
  EXPECT_EQ(list, (std::vector<int>{1, 2}));

  ItemList assigned;
  assigned = moved;
  assigned = std::move(assigned);  // self-move keeps the items
  EXPECT_EQ(assigned, expected);
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndHeap, ItemListSizes,
                         ::testing::Values(0, 1, ItemList::kInline - 1, ItemList::kInline,
                                           ItemList::kInline + 1, 3 * ItemList::kInline + 1));

TEST(ItemListTest, ResizeFillsWithZerosAndAssignReplaces) {
  ItemList list = {3, 1};
  list.resize(ItemList::kInline + 2);
  std::vector<int> expected = {3, 1};
  expected.resize(ItemList::kInline + 2, 0);
  EXPECT_EQ(list, expected);

  const std::vector<int> shorter = {5, 6, 7};
  list = shorter;  // back to fewer items than the heap storage holds
  EXPECT_EQ(list, shorter);
  list.resize(1);
  EXPECT_EQ(list, (std::vector<int>{5}));
}

}  // namespace
}  // namespace varnel
