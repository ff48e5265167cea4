#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "evaluate.h"
#include "flags.h"
#include "item_map.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::evaluate {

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
  command.example = "  varnel_evaluate runs/a --map retail.map\n";
  command.arguments = {"RUN_DIR"};
  command.flags = {
      tools::textFlag("map", 0, &options.mapPath, "FILE",
                      "the converter's map: answer.tsv names the items in original_items"),
  };
  std::vector<std::string> arguments;
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  if (!arguments.empty()) options.dir = arguments[0];
  const bool haveMap = !options.mapPath.empty();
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
  // Both tables or neither: they must be two files, each is written whole under its temporary
  // name, and only then are both renamed, so a failed write leaves the earlier pair as it was.
  const std::string answerPath = options.dir + "/answer.tsv";
  const std::string accuracyPath = options.dir + "/accuracy.tsv";
  tools::refuseOverlap({},
                       {{"the answer table", answerPath}, {"the accuracy table", accuracyPath}});
  tools::SafeOutput answerFile(answerPath);
  tools::SafeOutput accuracyFile(accuracyPath);
  writeAnswerTsv(answerFile.stream(), evaluation, map);
  writeAccuracyTsv(accuracyFile.stream(), evaluation);
  answerFile.finish();
  accuracyFile.finish();
  answerFile.commit();
  accuracyFile.commit();
  printSummary(stdout, evaluation);
  printNotes(stderr, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
