// varnel_mine_file: one exact-miner run over a range of a transaction file, timed.
//   varnel_mine_file FILE NUM_ITEMS TOP_N SIZES [FIRST COUNT] [--dump RESULT_FILE]
//                    [--num-trans N]     (--help says more)
// --num-trans sets the configured transaction count, the exclusive upper bound on a listed
// itemset's support (by default one more than the range, which keeps the bound out of the way).
// Prints the per-size counts, the result's fingerprint and the CPU seconds of the run. The run
// takes place in a scratch directory (the miner writes its configuration and output file there).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "flags.h"
#include "miner_run.h"
#include "tool_main.h"
#include "varnel.h"

namespace {

// The number of line ends of the file: one a transaction in the files the tools write. Counted
// on the file mapped into memory, so that the count costs no copy of the file.
int countTransactions(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  struct stat info {};
  int lines = 0;
  if (fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      const char* p = static_cast<const char*>(mapped);
      const char* const end = p + size;
      while ((p = static_cast<const char*>(
                  std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++lines;
        ++p;
      }
      munmap(mapped, size);
    }
  }
  close(fd);
  return lines;
}

}  // namespace

int mineFile(int argc, char** argv) {
  namespace tools = varnel::tools;
  std::string dump;
  long long numTrans = -1;
  tools::Command command;
  command.program = "varnel_mine_file";
  command.synopsis = "FILE NUM_ITEMS TOP_N SIZES [FIRST COUNT] [options]";
  command.about =
      "One exact-miner run over transactions FIRST .. FIRST + COUNT - 1 of FILE (default: all its\n"
      "lines), timed: prints the per-size counts, the result's fingerprint and the CPU seconds.\n";
  command.example = "  varnel_mine_file T10I4D100K.txt 1000 100 4\n";
  command.arguments = {"FILE", "NUM_ITEMS", "TOP_N", "SIZES", "FIRST", "COUNT"};
  command.required = 4;
  command.flags = {
      tools::textFlag("dump", 0, &dump, "FILE", "writes the result there"),
      tools::wholeFlag("num-trans", 0, &numTrans, 0, "N",
                       "the configured transaction count, the exclusive bound on a listed "
                       "itemset's support",
                       "one more than the range"),
  };
  std::vector<std::string> args;
  if (!tools::parseCommandLine(command, argc, argv, 1, args)) return 0;
  if (args.size() == 5) {
    throw varnel::Failure(
        "missing COUNT (FIRST and COUNT go together)\n" + tools::usageLine(command), 1);
  }
  char* absolute = realpath(args[0].c_str(), nullptr);
  if (absolute == nullptr) throw varnel::Failure("cannot find " + args[0] + "\n", 1);
  const std::string file = absolute;
  std::free(absolute);
  if (!dump.empty() && dump[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) dump = std::string(cwd) + "/" + dump;
  }
  const auto numItem = static_cast<int>(tools::wholeArgument(command, "NUM_ITEMS", args[1], 1));
  const auto topN = static_cast<int>(tools::wholeArgument(command, "TOP_N", args[2], 1));
  const auto sizes = static_cast<int>(tools::wholeArgument(command, "SIZES", args[3], 1));
  const int first =
      args.size() == 6 ? static_cast<int>(tools::wholeArgument(command, "FIRST", args[4], 0)) : 0;
  const int count = args.size() == 6
                        ? static_cast<int>(tools::wholeArgument(command, "COUNT", args[5], 0))
                        : countTransactions(file);

  char scratch[] = "/tmp/varnel-mine-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 1;
  varnel::bench::MinerRun run;
  const int status = varnel::runGuarded([&] {
    run = varnel::bench::runMiner(file, numItem,
                                  numTrans >= 0 ? static_cast<int>(numTrans) : count + 1, topN,
                                  sizes, first, count);
    return 0;
  });
  std::remove("configSample.txt");
  std::remove("out.txt");
  if (chdir("/") != 0 || rmdir(scratch) != 0) std::fprintf(stderr, "left %s behind\n", scratch);
  if (status != 0) return status;

  std::printf("%s: transactions %d..%d, N %d, sizes %d\n", args[0].c_str(), first,
              first + count - 1, topN, sizes);
  for (std::size_t s = 0; s < run.counts.size(); ++s) {
    std::printf("  size %zu: %d itemsets\n", s + 1, run.counts[s]);
  }
  std::printf("  fingerprint %016llx\n",
              static_cast<unsigned long long>(varnel::bench::fingerprint(run)));
  std::printf("  cpu %.3f s\n", run.cpuSeconds);
  if (!dump.empty()) std::ofstream(dump) << varnel::bench::describe(run);
  return 0;
}

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return mineFile(argc, argv); });
}
