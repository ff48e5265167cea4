// varnel_mine_file: one exact-miner run over a range of a transaction file, timed.
//   varnel_mine_file FILE NUM_ITEMS TOP_N SIZES [FIRST COUNT] [--dump RESULT_FILE]
//                    [--num-trans N]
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

#include "miner_run.h"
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

int main(int argc, char** argv) {
  std::string dump;
  int numTrans = -1;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      dump = argv[++i];
    } else if (std::strcmp(argv[i], "--num-trans") == 0 && i + 1 < argc) {
      numTrans = std::atoi(argv[++i]);
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 4 && args.size() != 6) {
    std::fprintf(
        stderr, "usage: %s FILE NUM_ITEMS TOP_N SIZES [FIRST COUNT] [--dump OUT] [--num-trans N]\n",
        argv[0]);
    return 2;
  }
  char* absolute = realpath(args[0].c_str(), nullptr);
  if (absolute == nullptr) {
    std::fprintf(stderr, "cannot find %s\n", args[0].c_str());
    return 1;
  }
  const std::string file = absolute;
  std::free(absolute);
  if (!dump.empty() && dump[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) dump = std::string(cwd) + "/" + dump;
  }
  const int numItem = std::atoi(args[1].c_str());
  const int topN = std::atoi(args[2].c_str());
  const int sizes = std::atoi(args[3].c_str());
  const int first = args.size() == 6 ? std::atoi(args[4].c_str()) : 0;
  const int count = args.size() == 6 ? std::atoi(args[5].c_str()) : countTransactions(file);

  char scratch[] = "/tmp/varnel-mine-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 1;
  varnel::bench::MinerRun run;
  const int status = varnel::runGuarded([&] {
    run = varnel::bench::runMiner(file, numItem, numTrans >= 0 ? numTrans : count + 1, topN, sizes,
                                  first, count);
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
