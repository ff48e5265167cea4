// The window of a finished run, seen afresh: the program's exact miner over its transactions and
// a plain recount of given itemsets there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fptN20.h"

namespace varnel::evaluate {

// Transactions first .. first + count - 1 of the transaction file.
struct WindowRange {
  int first = 0;
  int count = 0;
};

// The program's exact miner over range of the transaction file at dataPath, with N = k capped
// at numItem and the other values of the configuration's first two lines as the run parameters
// stand (varnel_input), and sizes size indices, in the legacy setting when legacySetting holds.
// It runs below the file interface (mine): no file but dataPath is opened, nothing is printed,
// and the run parameters are left as they were. counts receives the per-size counts.
SizeResults exactTopK(const std::string& dataPath, WindowRange range, int k, int sizes,
                      bool legacySetting, std::vector<int>& counts);

// For each of a fixed list of itemsets (its items in any order), the number of the transactions
// added that hold every one of its items; a transaction that lists an item twice counts once.
// Each itemset is looked at only in transactions that hold its smallest item.
// REQUIRES: every item of the itemsets and of the transactions lies in 0 .. numItems - 1.
class SupportCounter {
 public:
  // itemsets must outlive the counter.
  SupportCounter(int numItems, const std::vector<std::vector<int>>& itemsets);
  // Counts the transaction items (sorted and freed of repeats in place); returns whether it
  // listed an item twice.
  bool add(std::vector<int>& items);
  const std::vector<int>& supports() const { return supports_; }

 private:
  const std::vector<std::vector<int>>& itemsets_;
  std::vector<std::vector<std::size_t>> bySmallest_;
  std::vector<std::uint8_t> held_;
  std::vector<int> supports_;
};

// SupportCounter's supports over the transactions of range. repeats receives the number of
// transactions of range that list an item twice.
std::vector<int> recount(const std::string& dataPath, int numItems, WindowRange range,
                         const std::vector<std::vector<int>>& itemsets, int& repeats);

}  // namespace varnel::evaluate
