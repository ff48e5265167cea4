#include <cstdio>
#include <cstring>
#include <string>

#include "config_tool.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::config {

namespace {

constexpr const char* kUsage =
    "usage: varnel_config check [FILE]\n"
    "       varnel_config make DATA [-o FILE] [--top N] [--sizes K] [--bucket-size B]\n"
    "                          [--window W] [--buckets Q] [--epsilon E] [--force]\n";

constexpr const char* kHelp =
    "check: reads a configuration (configSample.txt by default) strictly, names every field with\n"
    "  its value and what the program reads from it, and checks the transaction file it names.\n"
    "  Status 0 when the program will run as written, 1 otherwise.\n"
    "make: writes a complete configuration (FILE, configSample.txt by default) for the\n"
    "  transaction file DATA; numItem, numTrans and curBucketNo come from the file.\n"
    "  --top N        itemsets per size (default 10)\n"
    "  --sizes K      largest itemset size (default 4)\n"
    "  --bucket-size B  transactions per bucket (default 1000)\n"
    "  --window W     buckets in the window (default 4)\n"
    "  --buckets Q    buckets processed (default: as many as the file fills)\n"
    "  --epsilon E    error parameter of the bounds (default 0.5)\n"
    "  --force        overwrite FILE\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

int check(int argc, char** argv) {
  std::string path = "configSample.txt";
  if (argc > 3) failUsage();
  if (argc == 3) path = argv[2];
  const CheckReport report = checkConfig(path);
  printCheckReport(stdout, path, report);
  return report.ok() ? 0 : 1;
}

int make(int argc, char** argv) {
  MakeChoices choices;
  std::string data;
  std::string output = "configSample.txt";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (takeMakeOption(argc, argv, i, choices, kUsage)) continue;
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && data.empty()) {
      data = arg;
    } else {
      failUsage();
    }
  }
  if (data.empty() || output.empty()) failUsage();
  // Whatever --force says, the configuration never replaces the data it describes.
  tools::refuseOverlap({{"the data file", data}}, {{"the configuration", output}});
  tools::refuseNonRegularTarget(output);
  refuseOverwrite(output, choices.force);
  const DataFigures figures = scanDataFile(data);
  const std::string text = configText(data, figures, choices);
  writeConfigFile(output, text);
  std::printf("%s:\n%s", output.c_str(), text.c_str());
  return 0;
}

}  // namespace

int configMain(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return check(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "make") == 0) return make(argc, argv);
  failUsage();
}

}  // namespace varnel::config
