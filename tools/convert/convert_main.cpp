/*
 * Runs the whole convert command: it describes the command line as data, lets the shared parser
 * fill the options through pointers and callbacks, checks the paths, then converts and reports.
 * The order matters, because the checks on the paths come before convertFile writes anything. The
 * figures that convertFile returns feed both the printed report and, with --config, the
 * configuration text. That text is committed last, so a failed conversion puts no new
 * configuration in place.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config_tool.h"
#include "convert.h"
#include "convert_failure.h"
#include "flags.h"
#include "paths.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::convert {

int convertMain(int argc, char** argv) {
  std::string mapPath;
  std::string configPath;
  ConvertOptions options;
  config::MakeChoices choices;
  bool madeChoice = false;
  tools::Command command;
  command.program = "varnel_convert";
  command.synopsis = "INPUT OUTPUT [options]";
  command.about =
      "Converts the basket file INPUT to the program's transaction file OUTPUT (each transaction\n"
      "its length, then its items numbered 0 .. numItem - 1) and prints the figures a\n"
      "configuration needs. Items are words of any kind; when all are whole numbers they are\n"
      "numbered by value, so a file numbered 0 .. n - 1 keeps its numbers. INPUT - reads\n"
      "standard input.\n";
  command.example =
      "  varnel_convert retail.dat retail.txt --map retail.map --config configSample.txt\n"
      "  varnel_convert baskets.csv baskets.txt --format comma --header --map baskets.map\n"
      "  zcat retail.dat.gz | varnel_convert - retail.txt\n";
  command.arguments = {"INPUT", "OUTPUT"};
  command.required = 2;
  // Makes the callback that selects one format. f is captured by value because it is gone once
  // this outer lambda returns, while options outlives the parsing and is captured by reference.
  // The name "lines" selects the same format as "blank".
  auto format = [&](InputFormat f) { return [&options, f] { options.format = f; }; };
  command.flags = {
      tools::textFlag("map", 0, &mapPath, "FILE",
                      "writes the items' names there, 'ID<TAB>NAME' a line"),
      tools::choiceFlag("format", 0, "format",
                        {{"blank", format(InputFormat::kBlank)},
                         {"comma", format(InputFormat::kComma)},
                         {"header", format(InputFormat::kHeader)},
                         {"pairs", format(InputFormat::kPairs)},
                         {"lines", format(InputFormat::kBlank)}},
                        {"blank", "comma", "header", "pairs"}, "F",
                        "how INPUT lists its baskets: one a line, items separated by blanks; one "
                        "a CSV record; with '@'/'#' header lines; or 'transaction item' pairs "
                        "(separated by a tab, a comma or blanks)",
                        "blank"),
      tools::choiceFlag("order", 0, "order",
                        {{"numeric", [&] { options.order = ItemOrder::kNumeric; }},
                         {"first", [&] { options.order = ItemOrder::kFirst; }},
                         {"frequency", [&] { options.order = ItemOrder::kFrequency; }}},
                        {"numeric", "first", "frequency"}, "O",
                        "how items are numbered: by value (whole numbers only), by first "
                        "appearance, or most frequent first",
                        "numeric when every item is a whole number, else first"),
      tools::switchFlag("header", 0, &options.skipHeader,
                        "the first line is a header line (column names): skipped"),
      tools::switchFlag("keep-repeats", 0, &options.keepRepeats,
                        "keeps an item listed again in the same basket (dropped by default)"),
      tools::textFlag("config", 0, &configPath, "FILE",
                      "also writes a complete configuration for OUTPUT, with the choices below"),
  };
  // These flags fill choices, and madeChoice tells the check after parsing that one of them was
  // given, which is an error without --config.
  for (tools::Flag& flag : config::makeFlags(choices, &madeChoice)) {
    flag.help = "with --config: " + flag.help;
    command.flags.push_back(std::move(flag));
  }
  std::vector<std::string> paths;
  // A false result ends the command with status 0 before any path is looked at.
  if (!tools::parseCommandLine(command, argc, argv, 1, paths)) return 0;
  if (madeChoice && configPath.empty()) {
    throw Failure("the configuration's choices go with --config FILE\n" + tools::usageLine(command),
                  1);
  }
  // Before anything is written, whatever --force says: no output may be an input or another
  // output.
  const std::string input = paths[0] == kStandardInput ? "/dev/stdin" : paths[0];
  // An input of "-" is checked as /dev/stdin, so that a redirected file can be compared too, as in
  // varnel_convert - a.txt < a.txt. convertFile still gets the original paths[0], the form by
  // which it knows standard input.
  tools::refuseOverlap({{"the input file", input}}, {{"the output file", paths[1]},
                                                     {"the map file", mapPath},
                                                     {"the configuration", configPath}});
  // An empty name is an option that was not given, so there is no target to check.
  for (const std::string& target : {paths[1], mapPath, configPath}) {
    if (!target.empty()) tools::refuseNonRegularTarget(target);
  }
  if (!configPath.empty()) config::refuseOverwrite(configPath, choices.force);
  // The configuration's temporary file is made now, so that a directory it cannot be written to
  // ends the run before the conversion writes anything.
  std::unique_ptr<tools::SafeOutput> config;
  // Stays null without --config. If the conversion throws, unwinding destroys the object before
  // commit() is reached.
  if (!configPath.empty()) config = std::make_unique<tools::SafeOutput>(configPath);
  Figures figures = convertFile(paths[0], paths[1], mapPath, options);
  // The figures go to standard output and the notes to standard error, so redirected figures stay
  // free of notes.
  printFigures(stdout, figures);
  printNotes(stderr, figures);
  // Items are numbered from 0, so numItem is one more than the highest number in the output: 3
  // items are 0, 1 and 2.
  if (!configPath.empty()) {
    config::DataFigures data;
    data.transactions = figures.transactions;
    data.numItem = figures.distinctItems;
    data.longest = figures.longest;
    const std::string text =
        config::configText(paths[1], tools::nameFrom(configPath, paths[1]), data, choices);
    config->write(text);
    config->commit();
    std::printf("%s:\n%s", configPath.c_str(), text.c_str());
  }
  return 0;
}

}  // namespace varnel::convert
