/*
 * Turns the command line into Options, runs the evaluation, and then writes both tables and the
 * report. The evaluation and the map are complete before an output file is opened, so bad input
 * stops the command with the earlier tables untouched. Standard output is written last, after both
 * tables have been committed.
 */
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
  command.example =
      "  varnel_evaluate runs/a --map retail.map\n"
      "  varnel_evaluate runs/a --map retail.map --print json\n";
  command.arguments = {"RUN_DIR"};
  // The flags write into options through pointers and captured references, so options must stay
  // alive until parsing is done.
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
  // A false result ends the command with status 0 before the run directory is looked at.
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  if (!arguments.empty()) options.dir = arguments[0];
  const bool haveMap = !options.mapPath.empty();
  // Must come before the map check, because it loads the configuration that numItem belongs to.
  const Evaluation evaluation = evaluateRun(options);
  std::vector<std::string> map;
  if (haveMap) {
    map = tools::readItemMap(options.mapPath);
    tools::checkMapSize(options.mapPath, map, numItem);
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
  if (options.json) {
    printJson(stdout, evaluation, map);
  } else {
    printSummary(stdout, evaluation);
  }
  // Notes go to standard error, so that JSON on standard output stays parseable.
  printNotes(stderr, evaluation);
  return 0;
}

}  // namespace varnel::evaluate
