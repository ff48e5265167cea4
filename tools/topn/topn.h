// varnel_topn: the exact top-N-per-size miner (sound setting) on one file, printed as the
// general frequent-itemset miners print their results.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "basket_source.h"

namespace varnel::topn {

struct TopnOptions {
  std::string input;
  int topN = 10;              // -n
  int sizes = 4;              // -k
  long long first = 0;        // transactions first .. last of the file (0-based)
  long long last = -1;        // -1: to the end
  bool varnelFormat = false;  // --format varnel; otherwise baskets in format
  convert::InputFormat format = convert::InputFormat::kBlank;
  std::string mapPath;  // --map: the converter's map, to print original identifiers
};

// One itemset of the result, in the input's own identifiers, items ascending.
struct TopItemset {
  std::vector<long long> items;
  int support = 0;
};

// The top topN itemsets of every size 1 .. sizes over the range (ties with the N-th included),
// sizes ascending, supports descending, equal supports by their items. Ends the run (throws
// Failure) on bad input or options. The exact miner is called directly (mine); a file in another
// format than the program's is converted into a scratch directory first.
std::vector<TopItemset> mineTopN(const TopnOptions& options);

// "items (support)" one itemset a line.
void printItemsets(std::FILE* out, const std::vector<TopItemset>& itemsets);

// The whole command. Returns the exit status. REQUIRES: called through runGuarded.
int topnMain(int argc, char** argv);

}  // namespace varnel::topn
