#include <cstdio>
#include <string>
#include <vector>

#include "convert.h"
#include "convert_failure.h"

namespace varnel::convert {

int convertMain(int argc, char** argv) {
  std::vector<std::string> paths;
  std::string mapPath;
  bool haveMap = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs("usage: varnel_convert INPUT OUTPUT [--map MAPFILE]\n", stdout);
      return 0;
    }
    if (arg == "--map") {
      if (haveMap || i + 1 == argc) failUsage();
      haveMap = true;
      mapPath = argv[++i];
      if (mapPath.empty()) failUsage();
    } else if (arg.size() > 1 && arg[0] == '-') {
      failUsage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || paths[0].empty() || paths[1].empty()) failUsage();
  Figures figures = convertFile(paths[0], paths[1], mapPath);
  printFigures(stdout, figures);
  return 0;
}

}  // namespace varnel::convert
