// Shared pieces of the stream miner's tests: a fixture with debug.txt open in a fresh working
// directory, and builders for records and candidate tables.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"
#include "trans.h"

namespace varnel::testing {

class StreamTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    savedDebug_ = debugFilePtr;
    debugFilePtr = std::fopen("debug.txt", "w");
    ASSERT_NE(debugFilePtr, nullptr);
  }
  void TearDown() override {
    std::fclose(debugFilePtr);
    debugFilePtr = savedDebug_;
    TempDirTest::TearDown();
  }
  // Everything written to debug.txt so far.
  std::string debugText() {
    std::fflush(debugFilePtr);
    return readFile("debug.txt");
  }

 private:
  FILE* savedDebug_ = nullptr;
};

inline Itemset record(std::vector<int> items, int support) {
  Itemset r;
  r.length = static_cast<int>(items.size());
  r.items = std::move(items);
  r.support = support;
  return r;
}

inline std::vector<int> supportsOf(const ItemsetArray& records) {
  std::vector<int> supports;
  for (const Itemset& r : records) supports.push_back(r.support);
  return supports;
}

// Every entry of the table as (slot, items, support), in walk order.
struct WalkedEntry {
  int slot;
  std::vector<int> items;
  int support;
  bool operator==(const WalkedEntry& o) const {
    return slot == o.slot && items == o.items && support == o.support;
  }
};
inline std::vector<WalkedEntry> walk(const CandidateTable& table) {
  std::vector<WalkedEntry> out;
  for (int i = 0; i < table.noOfSlots(); ++i) {
    for (const AnsEntry& e : table.slot(i).entries) out.push_back({i, e.items, e.support});
  }
  return out;
}

// Adds a window record (a copy, so the literal stays as written) and returns its entry.
inline const AnsEntry& addWindowRecord(CandidateTable& table, int bucket, std::vector<int> items,
                                       int support) {
  ans_addEntry(bucket, items.data(), static_cast<int>(items.size()), support, table, 7);
  return table.entry(table.find(items.data(), static_cast<int>(items.size())));
}

// The subset cap straight from its definition, by a linear search of the rows' kept records (the
// first entryCounts[r][s] records of window[r][s], items in any order) and a plain recursion:
// cap_r(X) = min(missBounds[s][r], b_r(Y) for every Y = X less one item), b_r(Y) = Y's kept support
// in row r, or cap_r(Y) when row r keeps no record of it; a single item's cap is its miss bound.
inline int keptSupportOf(const Window& window, const EntryCounts& entryCounts, int r,
                         std::vector<int> items) {
  std::sort(items.begin(), items.end());
  const int s = static_cast<int>(items.size()) - 1;
  for (int k = 0; k < entryCounts[r][s]; ++k) {
    std::vector<int> kept = window[r][s][k].items;
    std::sort(kept.begin(), kept.end());
    if (kept == items) return window[r][s][k].support;
  }
  return -1;
}
inline int subsetCapOf(const Window& window, const EntryCounts& entryCounts,
                       const std::vector<std::vector<int>>& missBounds, int r,
                       const std::vector<int>& items) {
  const int s = static_cast<int>(items.size()) - 1;
  int cap = missBounds[s][r];
  if (s == 0) return cap;
  for (std::size_t drop = 0; drop < items.size(); ++drop) {
    std::vector<int> subset = items;
    subset.erase(subset.begin() + static_cast<std::ptrdiff_t>(drop));
    int bound = keptSupportOf(window, entryCounts, r, subset);
    if (bound < 0) bound = subsetCapOf(window, entryCounts, missBounds, r, subset);
    cap = std::min(cap, bound);
  }
  return cap;
}

// The final answer as the candidate tables make it (ans_addEntry for every retained record,
// findMinMax, find_Kmin, getSatisfyResult); with subsetCaps, the max of an entry of two or more
// items adds the subset cap (subsetCapOf) of every row it has no record from instead of the row's
// miss bound.
inline Answer tableAnswer(Window window, int filled, const EntryCounts& entries,
                          const EntryCounts& floors, int k, int sizes, bool subsetCaps,
                          std::vector<int>& counts) {
  counts.assign(sizes, 0);
  Answer answer(sizes);
  std::vector<std::vector<int>> missBounds(sizes);
  for (int s = 0; s < sizes; ++s) missBounds[s] = missBoundsOf(window, entries, filled, s, &floors);
  for (int s = 0; s < sizes; ++s) {
    CandidateTable table = allocateHash(noOfSlot);
    for (int r = 0; r < filled; ++r) {
      for (int i = 0; i < entries[r][s]; ++i) {
        Itemset& rec = window[r][s][i];
        ans_addEntry(r, rec.items.data(), rec.length, rec.support, table, noOfSlot);
      }
    }
    findMinMax(table, noOfSlot, filled, missBounds[s]);
    for (int i = 0; subsetCaps && s > 0 && i < noOfSlot; ++i) {
      for (int j = 0; j < table.slot(i).count; ++j) {
        AnsEntry& entry = table.entry(EntryPos{i, j});
        entry.max = entry.min;
        for (int r = 0; r < filled; ++r) {
          const std::vector<int>& rows = entry.bucketNo;
          if (std::find(rows.begin(), rows.end(), r) != rows.end()) continue;
          entry.max += subsetCapOf(window, entries, missBounds, r, entry.items);
        }
      }
    }
    const int kthMin = find_Kmin(table, noOfSlot, k);
    if (kthMin != -1) answer[s] = getSatisfyResult(table, noOfSlot, kthMin, counts[s]);
  }
  return answer;
}

}  // namespace varnel::testing
