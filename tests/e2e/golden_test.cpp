// Whole runs of the program in golden run directories: standard output, exit status and every
// file written must match the recorded ones byte for byte, CPU-time figures masked.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::fileExists;
using testing::maskCpuTimes;
using testing::readFile;

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool isDir(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> goldenCases() {
  std::vector<std::string> cases;
  for (const std::string& name : listDir(dataPath("golden"))) {
    if (isDir(dataPath("golden/" + name + "/expected"))) cases.push_back(name);
  }
  return cases;
}

class GoldenRunTest : public testing::TempDirTest,
                      public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenRunTest, MatchesRecordedOutputs) {
  const std::string caseDir = dataPath("golden/" + GetParam());
  std::set<std::string> inputs;
  for (const std::string& name : listDir(caseDir)) {
    if (name == "expected") continue;
    testing::writeFile(name, readFile(caseDir + "/" + name));
    inputs.insert(name);
  }

  const testing::ProgramRun run = testing::runProgram(dir());

  const std::string expected = caseDir + "/expected/";
  EXPECT_EQ(std::to_string(run.status) + "\n", readFile(expected + "status"));
  EXPECT_EQ(maskCpuTimes(run.out), readFile(expected + "stdout.txt"));
  std::set<std::string> expectedFiles = inputs;
  for (const std::string& name : listDir(expected)) {
    if (name == "stdout.txt" || name == "status") continue;
    expectedFiles.insert(name);
    ASSERT_TRUE(fileExists(name)) << name << " was not written";
    EXPECT_EQ(maskCpuTimes(readFile(name), name == "time2.txt"), readFile(expected + name))
        << "in " << name;
  }
  const std::vector<std::string> written = listDir(dir());
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRunTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace varnel
