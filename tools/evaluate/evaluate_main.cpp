#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "evaluate.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::evaluate {

namespace {

const char kUsage[] = "usage: varnel_evaluate [RUN_DIR] [--map MAPFILE]\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

// The run directory's file name, written whole or not at all.
void writeFile(const std::string& dir, const char* name, const std::function<void(FILE*)>& write) {
  tools::SafeOutput out(dir + "/" + name);
  write(out.stream());
  out.commit();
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
    map = readMap(options.mapPath, numItem);
    checkMapCovers(map, options.mapPath, evaluation.rows);
  }
  // Both tables or neither: a target that is no regular file is refused before either is written.
  for (const char* name : {"answer.tsv", "accuracy.tsv"}) {
    tools::refuseNonRegularTarget(options.dir + "/" + name);
  }
  writeFile(options.dir, "answer.tsv", [&](FILE* fp) { writeAnswerTsv(fp, evaluation, map); });
  writeFile(options.dir, "accuracy.tsv", [&](FILE* fp) { writeAccuracyTsv(fp, evaluation); });
  printSummary(stdout, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
