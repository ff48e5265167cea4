#include <cstdio>
#include <string>

#include "basket_reader.h"
#include "config_tool.h"
#include "topn.h"
#include "varnel.h"

namespace varnel::topn {

namespace {

constexpr const char* kUsage =
    "usage: varnel_topn FILE [-n N] [-k K] [--range FIRST..LAST]\n"
    "                   [--format lines|comma|header|pairs|varnel] [--map MAPFILE]\n";

constexpr const char* kHelp =
    "Prints the N most frequent itemsets of every size 1 .. K of FILE (all itemsets tied with\n"
    "the N-th included), one a line as 'items (support)', sizes ascending, supports descending.\n"
    "  -n N             itemsets per size (default 10)\n"
    "  -k K             largest itemset size (default 4)\n"
    "  --range A..B     transactions A to B only, counted from 0 (default: all)\n"
    "  --format lines   FILE holds one basket a line, items separated by blanks (default)\n"
    "  --format comma, header, pairs  the other formats of varnel_convert\n"
    "  --format varnel  FILE is a transaction file of the program (length, then the items)\n"
    "  --map MAPFILE    with --format varnel: print the original items of varnel_convert's map\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

int intValue(int argc, char** argv, int& i) {
  long long value = 0;
  if (i + 1 == argc || !config::parseInt(argv[i + 1], value)) failUsage();
  ++i;
  return static_cast<int>(value);
}

void parseRange(const std::string& text, TopnOptions& o) {
  const std::size_t dots = text.find("..");
  long long first = 0;
  long long last = 0;
  if (dots == std::string::npos || !config::parseInt(text.substr(0, dots), first) ||
      !config::parseInt(text.substr(dots + 2), last) || first < 0 || last < first) {
    throw Failure("--range " + text + ": not FIRST..LAST with 0 <= FIRST <= LAST.\n", 1);
  }
  o.first = first;
  o.last = last;
}

}  // namespace

int topnMain(int argc, char** argv) {
  TopnOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    }
    if (arg == "-n") {
      o.topN = intValue(argc, argv, i);
    } else if (arg == "-k") {
      o.sizes = intValue(argc, argv, i);
    } else if (arg == "--range" && i + 1 < argc) {
      parseRange(argv[++i], o);
    } else if (arg == "--format" && i + 1 < argc) {
      const std::string format = argv[++i];
      o.varnelFormat = format == "varnel";
      if (!o.varnelFormat && format != "lines" && !convert::formatNamed(format, o.format)) {
        failUsage();
      }
    } else if (arg == "--map" && i + 1 < argc) {
      o.mapPath = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && o.input.empty()) {
      o.input = arg;
    } else {
      failUsage();
    }
  }
  if (o.input.empty()) failUsage();
  printItemsets(stdout, mineTopN(o));
  return 0;
}

}  // namespace varnel::topn
