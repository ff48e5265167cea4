#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "evaluate.h"
#include "item_map.h"
#include "varnel.h"

namespace varnel::evaluate {

namespace {

const char kUsage[] = "usage: varnel_evaluate [RUN_DIR] [--map MAPFILE]\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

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
    map = tools::readItemMap(options.mapPath);
    int largest = -1;
    for (const AnswerRow& row : evaluation.rows) {
      for (int item : row.items) largest = std::max(largest, item);
    }
    tools::checkMapCovers(options.mapPath, map, largest);
  }
  writeFile(options.dir, "answer.tsv", [&](FILE* fp) { writeAnswerTsv(fp, evaluation, map); });
  writeFile(options.dir, "accuracy.tsv", [&](FILE* fp) { writeAccuracyTsv(fp, evaluation); });
  printSummary(stdout, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
