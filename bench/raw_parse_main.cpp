// varnel_raw_parse: the baseline of the first pass. Reads and parses every number of a
// transaction file with the miner's transaction reader, and does nothing else with them.
//   varnel_raw_parse FILE NUM_ITEMS
// Prints the transaction and item counts and the CPU seconds of the parse.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flags.h"
#include "miner_run.h"
#include "tool_main.h"
#include "varnel.h"

int main(int argc, char** argv) {
  varnel::tools::Command command;
  command.program = "varnel_raw_parse";
  command.synopsis = "FILE NUM_ITEMS";
  command.about =
      "Reads and parses every number of the transaction file FILE with the miner's transaction\n"
      "reader and does nothing else with them; prints the counts and the CPU seconds.\n";
  command.arguments = {"FILE", "NUM_ITEMS"};
  command.required = 2;
  std::vector<std::string> args;
  int numItems = 0;
  const int parsed = varnel::tools::runTool([&] {
    if (!varnel::tools::parseCommandLine(command, argc, argv, 1, args)) return -1;
    numItems = static_cast<int>(varnel::tools::wholeArgument(command, "NUM_ITEMS", args[1], 1));
    return 0;
  });
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  varnel::bench::ParseFigures figures;
  varnel::CpuSample start{};
  varnel::CpuSample end{};
  const int status = varnel::runGuarded([&] {
    start = varnel::takeCpuSample();
    figures = varnel::bench::rawParse(args[0], numItems);
    end = varnel::takeCpuSample();
    return 0;
  });
  if (status != 0) return status;
  std::printf(
      "%s: %lld transactions, %lld items (sum %lld)\n  cpu %.3f s\n", args[0].c_str(),
      figures.transactions, figures.items, figures.itemSum,
      static_cast<double>(varnel::userSeconds(start, end)) + varnel::systemSeconds(start, end));
  return 0;
}
