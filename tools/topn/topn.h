// varnel_topn: the exact top-N-per-size miner (sound setting) on one file, printed as the
// general frequent-itemset miners print their results.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "basket_reader.h"

namespace varnel::topn {

struct TopnOptions {
  std::string input;
  int topN = 10;              // --top
  int sizes = 4;              // --sizes
  long long first = 0;        // transactions first .. last of the file (0-based)
  long long last = -1;        // -1: to the end
  bool varnelFormat = false;  // --format varnel; otherwise baskets in format
  convert::InputFormat format = convert::InputFormat::kBlank;
  std::string mapPath;      // --map: the converter's map, to print the items' names
  bool skipHeader = false;  // --header: the first line of a basket file is column names
};

// How the result is printed.
enum class Layout {
  kItems,  // "items (support)"
  kSpmf,   // "items #SUP: support"
  kTsv,    // a header line, then "size<TAB>items<TAB>support", items as name_list.h writes names
  kJson,   // a JSON array of {"size", "items" (an array of names), "support"}, one a line
};
// The layout named by an option value (items, spmf, tsv, json); false for another name.
bool layoutNamed(const std::string& name, Layout& layout);

// One itemset of the result, by the names of its items (the input's own words, or the numbers of
// a transaction file without a map), items in increasing order (itemBefore).
struct TopItemset {
  std::vector<std::string> items;
  int support = 0;
};

// The order of items in an itemset: whole numbers by value and before other names, which go by
// their bytes.
bool itemBefore(const std::string& a, const std::string& b);

// The top topN itemsets of every size 1 .. sizes over the range (ties with the N-th included),
// sizes ascending, supports descending, equal supports by their items. Ends the run (throws
// Failure) on bad input or options. The exact miner is called directly (mine); a basket file is
// read once into memory, numbered as the converter numbers it, and mined there.
std::vector<TopItemset> mineTopN(const TopnOptions& options);

// One itemset a line in layout.
void printItemsets(std::FILE* out, const std::vector<TopItemset>& itemsets,
                   Layout layout = Layout::kItems);

// The whole command. Returns the exit status. REQUIRES: called through tools::runTool.
int topnMain(int argc, char** argv);

}  // namespace varnel::topn
