// Candidate tables: merging by itemset, slot and insertion order, positions that survive slot
// growth, and the support bounds over the window rows.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace varnel {
namespace {

using testing::addWindowRecord;
using testing::walk;
using testing::WalkedEntry;

// Short itemsets take an insertion sort, long ones the library's: both must sort ascending,
// repeats included, on both sides of the switch.
TEST(CandidateTableTest, ItemsetsOfEveryLengthAreSortedInPlace) {
  // The fixed seed makes a failing array come back on every run.
  std::mt19937 rng(7);
  // Length 0 is included, so an empty itemset must be accepted and left alone.
  for (int n = 0; n <= 12; ++n) {
    for (int round = 0; round < 20; ++round) {
      std::vector<int> items(static_cast<std::size_t>(n));
      for (int& item : items) item = static_cast<int>(rng() % 6);  // repeats are common
      std::vector<int> expected = items;
      std::sort(expected.begin(), expected.end());
      top_sortItemset(items.data(), n);
      ASSERT_EQ(items, expected) << "length " << n;
    }
  }
}

// Both orders of {1, 3} sum to 4 and so land in slot 4, where the second call has to find the
// first entry: the supports 5 and 4 add up to 9.
TEST(CandidateTableTest, ReorderedItemsetMergesIntoOneSortedEntry) {
  CandidateTable table = allocateHash(7);
  std::vector<int> first = {3, 1};
  std::vector<int> second = {1, 3};
  ans_addEntry(0, first.data(), 2, 5, table, 7);
  ans_addEntry(2, second.data(), 2, 4, table, 7);

  EXPECT_EQ(first, (std::vector<int>{1, 3}));  // the caller's array is sorted in place
  ASSERT_EQ(walk(table), (std::vector<WalkedEntry>{{4, {1, 3}, 9}}));
  const AnsEntry& entry = table.slot(4).entries[0];
  // Rows are kept in the order they were merged, and noOfBucketNo goes up along with the list.
  EXPECT_EQ(entry.bucketNo, (std::vector<int>{0, 2}));
  EXPECT_EQ(entry.noOfBucketNo, 2);
  EXPECT_EQ(entry.length, 2);
  // Untouched until the bounds are computed.
  EXPECT_EQ(entry.min, 0);
  EXPECT_EQ(entry.max, 0);
  EXPECT_EQ(entry.newSupport, 0);
  EXPECT_EQ(entry.rank, -1);
}

// 1 + 4 and 2 + 3 both give slot 5, so only comparing the items tells the two apart. The later
// record for {1, 4} raises its support from 3 to 5 and leaves it ahead of {2, 3}.
TEST(CandidateTableTest, ItemsetsWithTheSameSumShareASlotAsSeparateEntries) {
  CandidateTable table = allocateHash(7);
  addWindowRecord(table, 0, {1, 4}, 3);
  addWindowRecord(table, 0, {2, 3}, 8);
  addWindowRecord(table, 1, {1, 4}, 2);
  EXPECT_EQ(walk(table), (std::vector<WalkedEntry>{{5, {1, 4}, 5}, {5, {2, 3}, 8}}));
}

// Merging does not check whether the row is already listed, so two records from row 1 leave it
// twice in bucketNo while both supports count, 3 + 3 = 6.
TEST(CandidateTableTest, RepeatedBucketNumberIsAppendedAgain) {
  CandidateTable table = allocateHash(7);
  addWindowRecord(table, 1, {6}, 3);
  const AnsEntry& entry = addWindowRecord(table, 1, {6}, 3);
  EXPECT_EQ(entry.bucketNo, (std::vector<int>{1, 1}));
  EXPECT_EQ(entry.support, 6);
}

TEST(CandidateTableTest, NewBucketRecordsSetBoundsAndNewSupport) {
  CandidateTable table = allocateHash(7);
  addWindowRecord(table, 0, {2, 5}, 10);
  // The miss bound 9 belongs to row 0, which holds {2, 5}, so it is not added to the max.
  findMinMax(table, 7, 1, {9});  // min = max = 10

  std::vector<int> known = {5, 2};
  std::vector<int> fresh = {4, 9};
  // {5, 2} is sorted to {2, 5} and matches the entry above. Support, min and max each rise by 6
  // from 10 to 16, and the miss sum 30 is not used, since the older rows are already in its
  // bounds. newSupport holds this bucket's 6 alone, and the last argument becomes the rank.
  EntryPos matched = ans_addEntryNew(1, known.data(), 2, 6, table, 7, 30, 0);
  // {4, 9} is in no earlier row, so it may have been missed in them: its max is 7 + 30 = 37 while
  // its min stays 7.
  EntryPos added = ans_addEntryNew(1, fresh.data(), 2, 7, table, 7, 30, 1);

  const AnsEntry& m = table.entry(matched);
  EXPECT_EQ(m.support, 16);
  EXPECT_EQ(m.min, 16);
  EXPECT_EQ(m.max, 16);
  EXPECT_EQ(m.newSupport, 6);
  EXPECT_EQ(m.rank, 0);
  EXPECT_EQ(m.bucketNo, (std::vector<int>{0, 1}));

  const AnsEntry& a = table.entry(added);
  EXPECT_EQ(a.items, (std::vector<int>{4, 9}));
  EXPECT_EQ(a.support, 7);
  EXPECT_EQ(a.min, 7);
  EXPECT_EQ(a.max, 37);  // support + miss sum
  EXPECT_EQ(a.newSupport, 7);
  EXPECT_EQ(a.rank, 1);
  EXPECT_EQ(a.bucketNo, (std::vector<int>{1}));
  EXPECT_EQ(fresh, (std::vector<int>{4, 9}));
}

TEST(CandidateTableTest, RankPositionsStayRightAfterTheirSlotGrows) {
  // Every itemset below sums to a multiple of 7, so all land in slot 0 and the slot grows with
  // each insertion.
  CandidateTable table = allocateHash(7);
  const std::vector<std::vector<int>> list = {{0, 7}, {1, 6}, {2, 5}, {3, 4}, {0, 14}, {7}};
  RankTable ranks(list.size());
  for (int j = 0; j < static_cast<int>(list.size()); ++j) {
    // A copy is passed because the call sorts its argument in place, and the list must stay as it
    // is for the comparison below.
    std::vector<int> items = list[j];
    ranks[j] =
        ans_addEntryNew(1, items.data(), static_cast<int>(items.size()), 100 - j, table, 7, 0, j);
  }
  ASSERT_EQ(table.slot(0).count, 6);
  for (int j = 0; j < static_cast<int>(list.size()); ++j) {
    // Positions are looked up only after all six insertions, so one spoiled by the growing slot
    // would show here. The supports 100 down to 95 differ, which exposes a swap between entries.
    const AnsEntry& entry = table.entry(ranks[j]);
    EXPECT_EQ(entry.items, list[j]) << "rank " << j;
    EXPECT_EQ(entry.newSupport, 100 - j);
    EXPECT_EQ(entry.rank, j);
  }
}

// 40000 is above 32767, so a signed 16-bit field would turn it negative.
TEST(CandidateTableTest, SupportsBeyondSixteenBitsAreKept) {
  CandidateTable table = allocateHash(7);
  std::vector<int> items = {3};
  EntryPos pos = ans_addEntryNew(0, items.data(), 1, 40000, table, 7, 0, 0);
  EXPECT_EQ(table.entry(pos).newSupport, 40000);
  EXPECT_EQ(table.entry(pos).min, 40000);
  int count = 0;
  // The arguments after the table are the K-th min 1, a rank table with one position, the optimal
  // rank 10 and the bucket's record count 1; count receives the number of records returned.
  ItemsetArray records = getSatisfyResultNewMemoryConstraint(table, 1, {pos}, 10, 1, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(records[0].support, 40000);
}

// The index must find exactly what a walk of the slot finds and never change the order: compare
// against a model that keeps the slots as plain lists.
TEST(CandidateTableTest, MatchesASlotWalkingModel) {
  std::mt19937 random(7);
  CandidateTable table = allocateHash(7);
  std::vector<std::vector<WalkedEntry>> model(7);
  // One to three items from 0 to 11 give only 454 different itemsets, so most of the 5000 steps
  // merge into an existing entry.
  for (int step = 0; step < 5000; ++step) {
    const int length = 1 + static_cast<int>(random() % 3);
    std::vector<int> items(length);
    for (int& item : items) item = static_cast<int>(random() % 12);
    const int support = 1 + static_cast<int>(random() % 9);

    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    int sum = 0;
    for (int item : sorted) sum += item;
    std::vector<WalkedEntry>& slot = model[sum % 7];
    bool found = false;
    for (WalkedEntry& e : slot) {
      if (e.items == sorted) {
        e.support += support;
        found = true;
        break;
      }
    }
    // A new itemset goes to the end of its slot and a match stays where it is, which is the order
    // the table must reproduce.
    if (!found) slot.push_back({sum % 7, sorted, support});

    ans_addEntry(step % 4, items.data(), length, support, table, 7);
  }
  std::vector<WalkedEntry> expected;
  // Slots are joined in ascending order, as walk reports them.
  for (const auto& slot : model) expected.insert(expected.end(), slot.begin(), slot.end());
  EXPECT_EQ(walk(table), expected);
  for (const WalkedEntry& e : expected) {
    EntryPos pos = table.find(e.items.data(), static_cast<int>(e.items.size()));
    // A negative slot means not found, so the test must stop before using the position.
    ASSERT_GE(pos.slot, 0);
    EXPECT_EQ(table.entry(pos).items, e.items);
  }
}

TEST(CandidateTableTest, SlotOfALargeItemSumDoesNotOverflow) {
  CandidateTable table = allocateHash(7);
  // 2 * 2147483000 overflows 32 bits; the true sum 4294966000 is 3 modulo 7.
  addWindowRecord(table, 0, {2147483000, 2147483000}, 1);
  // A wrapped 32-bit sum would be -1296, and its remainder by 7 in C++ is -1, which is no slot at
  // all.
  EXPECT_EQ(table.slot(3).count, 1);
}

TEST(CandidateTableTest, FreeHashEmptiesEverySlot) {
  CandidateTable table = allocateHash(7);
  addWindowRecord(table, 0, {1}, 1);
  addWindowRecord(table, 0, {5}, 1);
  freeHash(7, table);
  EXPECT_TRUE(walk(table).empty());
  std::vector<int> one = {1};
  // The lookup must forget its entries together with the slots, or it would return a position in
  // an empty slot.
  EXPECT_LT(table.find(one.data(), 1).slot, 0);
  addWindowRecord(table, 0, {1}, 4);  // usable again after being emptied
  EXPECT_EQ(walk(table), (std::vector<WalkedEntry>{{1, {1}, 4}}));
}

// ---- Bounds over the window rows ----

struct BoundCase {
  const char* name;
  std::vector<int> buckets;  // rows the itemset was merged from, support 5 each
  int notFull;               // -1: findMinMax (final answer)
  int expectedMin;
  int expectedMax;
};
// GoogleTest calls this to show a failing parameter by name instead of as raw bytes.
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class WindowBoundsTest : public ::testing::TestWithParam<BoundCase> {};

// The min is 5 for each merged row. The max adds the bound of each counted row not merged: with
// only row 1 that is 5 + 100 + 3 = 108 in findMinMax, but 5 + 3 = 8 in findMinMaxNew with notFull
// 0, which leaves row 0 out.
TEST_P(WindowBoundsTest, MaxAddsTheMissBoundsOfCountedRowsWithoutTheItemset) {
  const BoundCase& c = GetParam();
  const std::vector<int> missBounds = {100, 20, 3};  // rows 0, 1, 2
  CandidateTable table = allocateHash(7);
  for (int b : c.buckets) addWindowRecord(table, b, {4}, 5);
  if (c.notFull < 0) {
    findMinMax(table, 7, 3, missBounds);
  } else {
    findMinMaxNew(table, 7, 3, missBounds, c.notFull);
  }
  const AnsEntry& entry = table.slot(4).entries[0];
  EXPECT_EQ(entry.min, c.expectedMin);
  EXPECT_EQ(entry.max, c.expectedMax);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowBoundsTest,
                         ::testing::Values(BoundCase{"EveryRow", {0, 1, 2}, -1, 15, 15},
                                           BoundCase{"MissingRows0And2", {1}, -1, 5, 108},
                                           BoundCase{"NotFullCountsRow0", {1, 2}, 1, 10, 110},
                                           BoundCase{"FullIgnoresRow0", {1, 2}, 0, 10, 10},
                                           BoundCase{"FullMissingRow2", {1}, 0, 5, 8}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CandidateTableTest, SingleEntryBoundRoutinesMatchTheTableWide) {
  AnsEntry entry;
  entry.support = 7;
  entry.bucketNo = {2};
  entry.noOfBucketNo = 1;
  // The entry is in row 2 only, so rows 0 and 1 are added: 7 + 10 + 20 = 37.
  findMinMax_entry(entry, 3, {10, 20, 30});
  EXPECT_EQ(entry.min, 7);
  EXPECT_EQ(entry.max, 37);
  // The max is computed afresh from the support, not added to the earlier 37: without row 0 it is
  // 7 + 20 = 27.
  findMinMaxNew_entry(entry, 3, {10, 20, 30}, 0);
  EXPECT_EQ(entry.max, 27);
}

TEST(CandidateTableTest, PrintHashWritesOnlySlotHeaders) {
  CandidateTable table = allocateHash(3);
  std::vector<int> items = {1};
  ans_addEntry(0, items.data(), 1, 2, table, 3);
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  printHash(out, table, 3);
  // The stream must be closed before text and size are read, as open_memstream brings them up to
  // date only on a flush or close. The buffer then belongs to the caller, hence the free at the
  // end.
  std::fclose(out);
  EXPECT_EQ(std::string(text, size),
            " Slot 0\n ---------\n Slot 1\n ---------\n Slot 2\n ---------\n");
  std::free(text);
}

}  // namespace
}  // namespace varnel
