/*
 * Runs the command-line tool: it parses the arguments, evaluates the run, reads the optional
 * identifier map, and only then writes the two tables and the summary. The evaluation has to come
 * before the map, because it loads the configuration that sets numItem, the size of the map. Bad
 * arguments and bad input end the run by throwing Failure.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "evaluate.h"
#include "varnel.h"

namespace varnel::evaluate {

namespace {

const char kUsage[] = "usage: varnel_evaluate [RUN_DIR] [--map MAPFILE]\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

// The converter's map: per line "NEW ORIGINAL", NEW in 0 .. numItems - 1.
std::vector<std::string> readMap(const std::string& path, int numItems) {
  std::ifstream in(path);
  if (!in) throw Failure("Can't open map file, " + path + ".\n", 1);
  // Items without a line keep an empty name, which evaluateMain takes as missing.
  std::vector<std::string> map(numItems);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    long item = -1;
    std::string original, extra;
    // The line must hold exactly two fields, so reading a third one has to fail. Blank lines also
    // end up in this branch and are let through by the inner test. "3 1207" names item 3 "1207";
    // if item 3 comes again, the later line wins.
    if (!(fields >> item >> original) || (fields >> extra) || item < 0 || item >= numItems) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      throw Failure("Invalid map file, " + path + ", line " + std::to_string(number) + ".\n", 1);
    }
    map[item] = original;
  }
  return map;
}

// The run directory's file name, written whole or not at all.
void writeFile(const std::string& dir, const char* name, const std::function<void(FILE*)>& write) {
  const std::string path = dir + "/" + name;
  FILE* fp = std::fopen(path.c_str(), "w");
  if (fp == nullptr) failCantOpenOutputFile(path);
  write(fp);
  closeOutputFile(fp, path);
}

}  // namespace

int evaluateMain(int argc, char** argv) {
  Options options;
  bool haveDir = false;
  bool haveMap = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--map") {
      // The map file must follow as an argument of its own, and the option may be given only once.
      if (haveMap || i + 1 == argc) failUsage();
      haveMap = true;
      options.mapPath = argv[++i];
      if (options.mapPath.empty()) failUsage();
    } else if (arg.empty() || (arg.size() > 1 && arg[0] == '-') || haveDir) {
      failUsage();
    } else {
      haveDir = true;
      options.dir = arg;
    }
  }
  const Evaluation evaluation = evaluateRun(options);
  std::vector<std::string> map;
  if (haveMap) {
    map = readMap(options.mapPath, numItem);
    // Only items that occur in the answer need a name. Checking them before the first writeFile
    // means an incomplete map leaves earlier result files untouched.
    for (const AnswerRow& row : evaluation.rows) {
      for (int item : row.items) {
        if (map[item].empty()) {
          throw Failure("Invalid map file, " + options.mapPath + ": no line for item " +
                            std::to_string(item) + ".\n",
                        1);
        }
      }
    }
  }
  writeFile(options.dir, "answer.tsv", [&](FILE* fp) { writeAnswerTsv(fp, evaluation, map); });
  writeFile(options.dir, "accuracy.tsv", [&](FILE* fp) { writeAccuracyTsv(fp, evaluation); });
  printSummary(stdout, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
