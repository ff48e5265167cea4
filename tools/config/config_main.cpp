/*
 * Dispatches a command line to check or make and turns the outcome into an exit status. Each
 * subcommand describes its arguments in a tools::Command, parses from that, and then passes plain
 * values to the functions that do the work. For make, data flows from the scanned figures through
 * configText to the written file and to standard output. Refusals travel as Failure exceptions
 * carrying status 1, so the caller of configMain has to catch them.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "config_tool.h"
#include "flags.h"
#include "paths.h"
#include "raw_baskets.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::config {

namespace {

tools::Command checkCommand() {
  tools::Command command;
  command.program = "varnel_config check";
  command.synopsis = "[FILE]";
  command.about =
      "Reads the configuration FILE (default: configSample.txt) strictly and prints every field\n"
      "with what is written and what the program reads from it, the notes, the problems and the\n"
      "verdict. It also reads the transaction file the configuration names (beside FILE when the\n"
      "name is relative) as the program will. Status 0 when the program will run as written, 1\n"
      "otherwise.\n";
  command.example = "  varnel_config check runs/a/configSample.txt\n";
  command.arguments = {"FILE"};
  return command;
}

// The flags keep pointers into output and choices, so both must outlive the parse. Set output to
// its default before the call, because its current value is handed to the flag as well.
tools::Command makeCommand(std::string& output, MakeChoices& choices) {
  tools::Command command;
  command.program = "varnel_config make";
  command.synopsis = "DATA [options]";
  command.about =
      "Writes a complete configuration for the transaction file DATA: numItem, numTrans and\n"
      "curBucketNo come from the file, the rest from the options. Line 2 names DATA as seen from\n"
      "the configuration's directory. Prints what it wrote.\n";
  command.example =
      "  varnel_config make retail.txt -o runs/a/configSample.txt --bucket-size 500\n";
  command.arguments = {"DATA"};
  // make reads arguments[0] without testing the size, so it depends on this count.
  command.required = 1;
  command.flags.push_back(
      tools::textFlag("output", 'o', &output, "FILE", "the configuration written", output));
  for (tools::Flag& flag : makeFlags(choices)) command.flags.push_back(std::move(flag));
  return command;
}

constexpr const char* kUsage =
    "usage: varnel_config check [FILE]\n"
    "       varnel_config make DATA [options]\n";

int check(int argc, char** argv) {
  const tools::Command command = checkCommand();
  std::vector<std::string> arguments;
  // Index 2 skips the program name and the subcommand. A false result means there is nothing left
  // to do, and the run ends with status 0.
  if (!tools::parseCommandLine(command, argc, argv, 2, arguments)) return 0;
  const std::string path = arguments.empty() ? "configSample.txt" : arguments[0];
  const CheckReport report = checkConfig(path);
  printCheckReport(stdout, path, report);
  return report.ok() ? 0 : 1;
}

// Every check and the building of the text come before writeConfigFile, so choices that do not fit
// the data are refused while the output is still untouched.
int make(int argc, char** argv) {
  MakeChoices choices;
  std::string output = "configSample.txt";
  const tools::Command command = makeCommand(output, choices);
  std::vector<std::string> arguments;
  if (!tools::parseCommandLine(command, argc, argv, 2, arguments)) return 0;
  const std::string& data = arguments[0];
  // Whatever --force says, the configuration never replaces the data it describes.
  tools::refuseOverlap({{"the data file", data}}, {{"the configuration", output}});
  tools::refuseNonRegularTarget(output);
  refuseOverwrite(output, choices.force);
  const std::string header = tools::headerLineOf(data, data);
  if (!header.empty()) throw Failure(header + "\n", 1);
  const std::string raw = tools::rawBasketsLine(data, data);
  if (!raw.empty()) throw Failure(raw + "\n", 1);
  // A failed scan is not tested here: configText looks at figures.failure before it uses any
  // figure.
  const DataFigures figures = tools::scanTransactions(data);
  // The data file goes in under two names: data for failure lines, and the name relative to the
  // output's directory for the configuration itself.
  const std::string text = configText(data, tools::nameFrom(output, data), figures, choices);
  writeConfigFile(output, text);
  std::printf("%s:\n%s", output.c_str(), text.c_str());
  return 0;
}

}  // namespace

int configMain(int argc, char** argv) {
  const std::string what = argc >= 2 ? argv[1] : "";
  if (what == "--help" || what == "-h") {
    std::printf(
        "%s\ncheck: a strict reading of a configuration; make: a complete configuration\n"
        "from a transaction file. varnel_config check --help and varnel_config make\n"
        "--help say more.\n",
        kUsage);
    return 0;
  }
  if (what == "--version") {
    std::fputs(tools::versionLine("varnel_config").c_str(), stdout);
    return 0;
  }
  if (what == "check") return check(argc, argv);
  if (what == "make") return make(argc, argv);
  // A missing argument and an empty one both end here, before a suggestion is sought for the name.
  if (what.empty()) throw Failure(std::string("missing command (check or make)\n") + kUsage, 1);
  const std::string near = tools::closestName(what, {"check", "make"});
  throw Failure("unknown command " + what + (near.empty() ? "" : " (did you mean " + near + "?)") +
                    "; known: check, make\n" + kUsage,
                1);
}

}  // namespace varnel::config
