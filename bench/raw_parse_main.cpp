// varnel_raw_parse: the baseline of the first pass. Reads and parses every number of a
// transaction file with the miner's transaction reader, and does nothing else with them.
//   varnel_raw_parse FILE NUM_ITEMS
// Prints the transaction and item counts and the CPU seconds of the parse.
#include <cstdio>
#include <cstdlib>

#include "miner_run.h"
#include "varnel.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE NUM_ITEMS\n", argv[0]);
    return 2;
  }
  varnel::bench::ParseFigures figures;
  varnel::CpuSample start{};
  varnel::CpuSample end{};
  const int status = varnel::runGuarded([&] {
    start = varnel::takeCpuSample();
    figures = varnel::bench::rawParse(argv[1], std::atoi(argv[2]));
    end = varnel::takeCpuSample();
    return 0;
  });
  if (status != 0) return status;
  std::printf(
      "%s: %lld transactions, %lld items (sum %lld)\n  cpu %.3f s\n", argv[1], figures.transactions,
      figures.items, figures.itemSum,
      static_cast<double>(varnel::userSeconds(start, end)) + varnel::systemSeconds(start, end));
  return 0;
}
