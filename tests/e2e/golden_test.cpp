// Whole runs of the program in golden run directories: standard output, exit status and every
// file written must match the recorded ones byte for byte, CPU-time figures masked.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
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

// Every case of the sets: "golden/NAME" (sound results), "golden-legacy/NAME", and the project's
// own recorded runs, "recorded/NAME".
std::vector<std::string> goldenCases() {
  std::vector<std::string> cases;
  for (const char* set : {"golden", "golden-legacy", "recorded"}) {
    for (const std::string& name : listDir(dataPath(set))) {
      const std::string path = std::string(set) + "/" + name;
      if (isDir(dataPath(path + "/expected"))) cases.push_back(path);
    }
  }
  return cases;
}

class GoldenRunTest : public testing::TempDirTest,
                      public ::testing::WithParamInterface<std::string> {};

// Writes the inputs of the case at caseDir into the working directory; returns their names.
std::set<std::string> writeInputs(const std::string& caseDir) {
  std::set<std::string> inputs;
  for (const std::string& name : listDir(caseDir)) {
    if (name == "expected") continue;
    testing::writeFile(name, readFile(caseDir + "/" + name));
    inputs.insert(name);
  }
  return inputs;
}

// Runs the program in dir and compares everything with the case's recorded outputs.
void expectRecordedRun(const std::string& dir, const std::string& caseDir,
                       const std::set<std::string>& inputs) {
  const testing::ProgramRun run = testing::runProgram(dir);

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
  const std::vector<std::string> written = listDir(dir);
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expectedFiles);
}

TEST_P(GoldenRunTest, MatchesRecordedOutputs) {
  const std::string caseDir = dataPath(GetParam());
  expectRecordedRun(dir(), caseDir, writeInputs(caseDir));
}

// A data file written a moment ago is read in full by every miner run; one that has settled is
// indexed, and later runs seek to their range. Both give the same run, with more than 4,096
// itemsets of a size asked for.
class SettledDataTest : public GoldenRunTest {};

TEST_P(SettledDataTest, NewAndSettledDataFilesGiveTheSameRun) {
  const std::string caseDir = dataPath(GetParam());
  const std::set<std::string> inputs = writeInputs(caseDir);
  expectRecordedRun(dir(), caseDir, inputs);
  // Past the index's settle time, also on a file system with whole-second times.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  expectRecordedRun(dir(), caseDir, inputs);
}

INSTANTIATE_TEST_SUITE_P(Golden, SettledDataTest,
                         ::testing::Values("golden/n4097_stream", "golden-legacy/n4097_stream"),
                         [](const ::testing::TestParamInfo<std::string>& paramInfo) {
                           return paramInfo.param.substr(0, paramInfo.param.find('/')) == "golden"
                                      ? std::string("sound")
                                      : std::string("legacy");
                         });

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRunTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& paramInfo) {
                           std::string name = paramInfo.param;
                           for (char& c : name) {
                             if (c == '/' || c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace varnel
