/*
 * Reads the command line into a TopnOptions and a Layout, mines with mineTopN and prints the
 * itemsets to standard output. Most flags write straight into these two locals; --range goes
 * through takeRange, which checks the text first. Mining is finished before printing begins, so a
 * Failure thrown by it leaves no partial result behind.
 */
#include <cstdio>
#include <string>

#include "basket_stream.h"
#include "config_tool.h"
#include "flags.h"
#include "topn.h"
#include "varnel.h"

namespace varnel::topn {

namespace {

// Returns an error message, or an empty string once the range is taken. Both ends count: "3..7"
// means five transactions. o changes only when both numbers pass; whether the range fits the file
// is checked in mineTopN.
std::string takeRange(const std::string& text, TopnOptions& o) {
  const std::size_t dots = text.find("..");
  long long first = 0;
  long long last = 0;
  // The npos test must come first: npos + 2 wraps round to 1, so text without dots would be cut at
  // the wrong place.
  if (dots == std::string::npos || !config::parseInt(text.substr(0, dots), first) ||
      !config::parseInt(text.substr(dots + 2), last) || first < 0 || last < first) {
    return "--range " + text + ": not FIRST..LAST with 0 <= FIRST <= LAST.";
  }
  o.first = first;
  o.last = last;
  return "";
}

}  // namespace

int topnMain(int argc, char** argv) {
  TopnOptions o;
  Layout layout = Layout::kItems;
  tools::Command command;
  command.program = "varnel_topn";
  command.synopsis = "FILE [options]";
  command.about =
      "Prints the N most frequent itemsets of every size 1 .. K of FILE (all itemsets tied with\n"
      "the N-th included), one a line, sizes ascending, supports descending, equal supports in\n"
      "increasing order of their items: the program's exact miner in the sound setting.\n";
  command.example =
      "  varnel_topn retail.dat --top 20 --sizes 3\n"
      "  varnel_topn retail.txt --format varnel --map retail.map --print spmf\n";
  command.arguments = {"FILE"};
  command.required = 1;
  // Filled in by hand because one value sets two options and needs its own check. The "all" shown
  // as default matches first = 0 and last = -1.
  tools::Flag range;
  range.name = "range";
  range.value = "A..B";
  range.help = "transactions A to B only, counted from 0";
  range.shown = "all";
  range.take = [&o](const std::string& text) { return takeRange(text, o); };
  tools::Flag top = tools::wholeFlag("top", 'n', &o.topN, 1, "N", "itemsets per size");
  tools::Flag sizes = tools::wholeFlag("sizes", 'k', &o.sizes, 1, "K", "largest itemset size");
  command.flags = {
      top,
      sizes,
      range,
      convert::inputFormatFlag(&o.format, &o.varnelFormat,
                               "how FILE lists its baskets: the converter's formats, or the "
                               "program's transaction format"),
      tools::textFlag("map", 0, &o.mapPath, "FILE",
                      "with --format varnel: prints the names of the converter's map"),
      tools::switchFlag("header", 0, &o.skipHeader,
                        "the first line of a basket file is a header line (column names): skipped"),
      tools::choiceFlag("print", 0, "layout",
                        {{"items", [&layout] { layout = Layout::kItems; }},
                         {"spmf", [&layout] { layout = Layout::kSpmf; }},
                         {"tsv", [&layout] { layout = Layout::kTsv; }},
                         {"json", [&layout] { layout = Layout::kJson; }}},
                        {"items", "spmf", "tsv", "json"}, "L",
                        "'items (support)', SPMF's 'items #SUP: support', a table of size, items "
                        "and support under a header line, or JSON; tsv and json give the items "
                        "as a JSON array of names, which no name can blur",
                        "items"),
  };
  std::vector<std::string> arguments;
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  // Relies on command.required = 1 to guarantee that a FILE argument is there.
  o.input = arguments[0];
  printItemsets(stdout, mineTopN(o), layout);
  return 0;
}

}  // namespace varnel::topn
