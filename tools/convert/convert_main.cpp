#include <cstdio>
#include <string>
#include <vector>

#include "config_tool.h"
#include "convert.h"
#include "convert_failure.h"
#include "safe_file.h"

namespace varnel::convert {

namespace {

constexpr const char* kHelp =
    "  --map MAPFILE   writes 'NEW ORIGINAL' for every item\n"
    "  --format F      how INPUT lists its baskets: blank (default: one basket a line, items\n"
    "                  separated by blanks), comma (separated by commas), header (blanks, with\n"
    "                  '@' header and '#' comment lines), pairs ('transaction item' a line, the\n"
    "                  lines of a transaction together)\n"
    "  --config FILE   also writes a complete configuration for OUTPUT, with the choices of\n"
    "                  varnel_config make: --top --sizes --bucket-size --window --buckets\n"
    "                  --epsilon --force\n";

}  // namespace

int convertMain(int argc, char** argv) {
  std::vector<std::string> paths;
  std::string mapPath;
  std::string configPath;
  bool haveMap = false;
  bool haveFormat = false;
  InputFormat format = InputFormat::kBlank;
  config::MakeChoices choices;
  bool madeChoice = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--map") {
      if (haveMap || i + 1 == argc) failUsage();
      haveMap = true;
      mapPath = argv[++i];
      if (mapPath.empty()) failUsage();
    } else if (arg == "--format") {
      if (haveFormat || i + 1 == argc) failUsage();
      haveFormat = true;
      if (!formatNamed(argv[++i], format)) failUsage();
    } else if (arg == "--config") {
      if (!configPath.empty() || i + 1 == argc) failUsage();
      configPath = argv[++i];
      if (configPath.empty()) failUsage();
    } else if (config::takeMakeOption(argc, argv, i, choices, kUsage)) {
      madeChoice = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      failUsage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || paths[0].empty() || paths[1].empty()) failUsage();
  if (madeChoice && configPath.empty()) failUsage();
  // Before anything is written, whatever --force says: no output may be an input or another
  // output.
  tools::refuseOverlap({{"the input file", paths[0]}}, {{"the output file", paths[1]},
                                                        {"the map file", mapPath},
                                                        {"the configuration", configPath}});
  for (const std::string& target : {paths[1], mapPath, configPath}) {
    if (!target.empty()) tools::refuseNonRegularTarget(target);
  }
  if (!configPath.empty()) config::refuseOverwrite(configPath, choices.force);
  Figures figures = convertFile(paths[0], paths[1], mapPath, format);
  printFigures(stdout, figures);
  if (!configPath.empty()) {
    config::DataFigures data;
    data.transactions = figures.transactions;
    data.numItem = figures.distinctItems;
    data.longest = figures.longest;
    const std::string text = config::configText(paths[1], data, choices);
    config::writeConfigFile(configPath, text);
    std::printf("%s:\n%s", configPath.c_str(), text.c_str());
  }
  return 0;
}

}  // namespace varnel::convert
