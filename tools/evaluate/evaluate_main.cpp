#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "evaluate.h"
#include "flags.h"
#include "item_map.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::evaluate {

namespace {

// The run directory's file name, written whole or not at all.
void writeFile(const std::string& dir, const char* name, const std::function<void(FILE*)>& write) {
  tools::SafeOutput out(dir + "/" + name);
  write(out.stream());
  out.commit();
}

}  // namespace

int evaluateMain(int argc, char** argv) {
  Options options;
  tools::Command command;
  command.program = "varnel_evaluate";
  command.synopsis = "[RUN_DIR] [options]";
  command.about =
      "Measures how close the answer of the finished run in RUN_DIR (default: the working\n"
      "directory) comes to the exact top K of its window: recounts every answer itemset over the\n"
      "window, builds the exact top K per size with the program's exact miner, writes answer.tsv\n"
      "and accuracy.tsv into RUN_DIR and prints one summary line per size.\n";
  command.example =
      "  varnel_evaluate runs/a --map retail.map\n"
      "  varnel_evaluate runs/a --map retail.map --print json\n";
  command.arguments = {"RUN_DIR"};
  command.flags = {
      tools::textFlag("map", 0, &options.mapPath, "FILE",
                      "the converter's map: answer.tsv names the items in original_items"),
      tools::choiceFlag("print", 0, "layout",
                        {{"summary", [&options] { options.json = false; }},
                         {"json", [&options] { options.json = true; }}},
                        {"summary", "json"}, "L",
                        "what standard output shows: a line per size, or the figures of every "
                        "size and answer itemset as JSON",
                        "summary"),
  };
  std::vector<std::string> arguments;
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  if (!arguments.empty()) options.dir = arguments[0];
  const bool haveMap = !options.mapPath.empty();
  const Evaluation evaluation = evaluateRun(options);
  std::vector<std::string> map;
  if (haveMap) {
    map = tools::readItemMap(options.mapPath);
    tools::checkMapSize(options.mapPath, map, numItem);
  }
  // Both tables or neither: a target that is no regular file is refused before either is written.
  for (const char* name : {"answer.tsv", "accuracy.tsv"}) {
    tools::refuseNonRegularTarget(options.dir + "/" + name);
  }
  writeFile(options.dir, "answer.tsv", [&](FILE* fp) { writeAnswerTsv(fp, evaluation, map); });
  writeFile(options.dir, "accuracy.tsv", [&](FILE* fp) { writeAccuracyTsv(fp, evaluation); });
  if (options.json) {
    printJson(stdout, evaluation, map);
  } else {
    printSummary(stdout, evaluation);
  }
  printNotes(stderr, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
