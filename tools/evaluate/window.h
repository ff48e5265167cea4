// The window of a finished run, seen afresh: the program's exact miner over its transactions and
// a plain recount of given itemsets there.
#pragma once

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

// For each itemset (its items in any order), the number of transactions of range that hold every
// one of its items; a transaction that lists an item twice counts once. repeats receives the
// number of transactions of range that list an item twice.
// REQUIRES: every item lies in 0 .. numItems - 1.
std::vector<int> recount(const std::string& dataPath, int numItems, WindowRange range,
                         const std::vector<std::vector<int>>& itemsets, int& repeats);

}  // namespace varnel::evaluate
