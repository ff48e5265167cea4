// The program and every tool on the example under a 2 GiB address-space limit (a container, a
// batch queue, a machine without overcommit): what they reserve follows what they read, never
// the item range a format allows. Sanitizer builds reserve terabytes of shadow memory and are
// skipped.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace varnel {
namespace {

using testing::readFile;
using testing::writeFile;

class AddressLimitTest : public testing::TempDirTest {};

TEST_F(AddressLimitTest, EveryToolRunsTheExampleInTwoGiB) {
#ifdef VARNEL_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit the limit";
#endif
  writeFile("baskets.txt", readFile(VARNEL_EXAMPLES_DIR "/baskets.txt"));
  writeFile("configSample.txt", readFile(VARNEL_EXAMPLES_DIR "/configSample.txt"));
  // The converter refuses a file in the program's format: it gets the same baskets without
  // their counts.
  std::string rawBaskets;
  for (const std::string& line : testing::splitLines(readFile("baskets.txt"))) {
    const std::size_t blank = line.find(' ');
    rawBaskets += (blank == std::string::npos ? std::string() : line.substr(blank + 1)) + "\n";
  }
  writeFile("raw.txt", rawBaskets);
  const std::vector<std::pair<const char*, std::string>> runs = {
      {VARNEL_EXE, ""},  // the program first: evaluate needs its run
      {VARNEL_CONFIG_EXE, "make baskets.txt -o made.txt"},
      {VARNEL_CONFIG_EXE, "check"},
      {VARNEL_TOPN_EXE, "baskets.txt --format varnel"},
      {VARNEL_TOPN_EXE, "baskets.txt"},
      {VARNEL_CONVERT_EXE, "raw.txt converted.txt"},
      {VARNEL_EVALUATE_EXE, "."},
      {VARNEL_TRACK_EXE, "."},
      {VARNEL_GENERATE_EXE, "--transactions 5000 generated.txt"},
  };
  for (const auto& [exe, args] : runs) {
    const std::string command =
        "ulimit -v 2097152 && '" + std::string(exe) + "' " + args + " >said.txt 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
        << exe << " " << args << ": " << readFile("said.txt");
  }
}

}  // namespace
}  // namespace varnel
