// varnel_config make and check as commands: a made configuration runs the program, the figures
// come from the file, an existing file stays unless forced.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "test_support.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::writeFile;

class ConfigCliTest : public testing::TempDirTest {
 protected:
  // The data file lies in the test's own directory, so the commands can name it without a path and
  // their output files do not touch the examples.
  void SetUp() override {
    TempDirTest::SetUp();
    writeFile("baskets.txt", readFile(dataPath("../../examples/baskets.txt")));
  }
  // Runs the tool in the current directory, which is why the relative names in args and those
  // given to readFile mean the same files.
  testing::ProgramRun run(const std::string& args) {
    return testing::runProgram(".", {VARNEL_CONFIG_EXE, args});
  }
};

// The bundled example's configuration, made from its data file alone: the program runs on it,
// and as it runs on the example.
TEST_F(ConfigCliTest, MadeConfigurationRunsTheProgram) {
  // Without -o the result goes to configSample.txt, the name the later check and the program run
  // rely on. The 5000 transactions in buckets of 500 make 10 buckets.
  auto made = run("make baskets.txt --bucket-size 500");
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_EQ(readFile("configSample.txt"), readFile(dataPath("../../examples/configSample.txt")));
  auto checked = run("check");
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find("verdict: the program runs as written\n"), std::string::npos);
  auto program = testing::runProgram(dir());
  EXPECT_EQ(program.status, 0) << program.out;
  // Buckets are numbered from 0, so ten of them end at 9. Finding 9 but not 10 pins down the last
  // bucket from both sides.
  EXPECT_NE(program.out.find("*** Bucket 9 ***"), std::string::npos);
  EXPECT_EQ(program.out.find("*** Bucket 10 ***"), std::string::npos);
}

// A configuration written into another directory names the data file as seen from there: check
// accepts it from a third directory, and the program runs on it in its own directory.
TEST_F(ConfigCliTest, ConfigurationWrittenElsewhereNamesTheDataFromItsDirectory) {
  ASSERT_EQ(std::system("mkdir -p data runs/a elsewhere && mv baskets.txt data/"), 0);
  struct Case {
    std::string args;    // run in the working directory
    std::string config;  // the configuration written
    std::string line2;   // its line 2
  };
  const std::string here = dir();
  const Case cases[] = {
      {"make data/baskets.txt -o runs/a/configSample.txt --bucket-size 500",
       "runs/a/configSample.txt", "../../data/baskets.txt tree.txt out.txt"},
      {"make data/baskets.txt -o data/run.cfg --bucket-size 500", "data/run.cfg",
       "baskets.txt tree.txt out.txt"},
      {"make ./data/../data/baskets.txt -o run.cfg --bucket-size 500", "run.cfg",
       "data/baskets.txt tree.txt out.txt"},
      {"make " + here + "/data/baskets.txt -o " + here + "/runs/b.cfg --bucket-size 500",
       "runs/b.cfg", "../data/baskets.txt tree.txt out.txt"},
  };
  for (const Case& c : cases) {
    auto made = run(c.args);
    ASSERT_EQ(made.status, 0) << c.args << ": " << made.out;
    EXPECT_EQ(testing::splitLines(readFile(c.config))[1], c.line2) << c.args;
    auto checked = testing::runProgram("elsewhere", {VARNEL_CONFIG_EXE, "check ../" + c.config});
    EXPECT_EQ(checked.status, 0) << c.args << ": " << checked.out;
  }
  // The program, started in the configuration's directory, reads the data named there.
  auto program = testing::runProgram("runs/a");
  EXPECT_EQ(program.status, 0) << program.out;
  EXPECT_NE(program.out.find("*** Bucket 9 ***"), std::string::npos);
}

// One basket a line, no lengths: the program would read it as transactions of hundreds of items.
TEST_F(ConfigCliTest, RawBasketFileIsRefused) {
  writeFile("data.txt", readFile(dataPath("convert/retail_50001.dat")));
  const std::string line =
      "data.txt does not look like length-prefixed transactions: line 1 has 3 numbers after a "
      "length of 150; convert it with varnel_convert";
  auto made = run("make data.txt");
  EXPECT_EQ(made.status, 1);
  EXPECT_EQ(made.err, line + "\n");
  EXPECT_FALSE(testing::fileExists("configSample.txt"));
  writeFile("configSample.txt",
            "10 4 0.01 20000 5000 0.5\ndata.txt tree.txt out.txt\n4 5 1\n0.5\n");
  auto checked = run("check");
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("problem: " + line + "\n"), std::string::npos) << checked.out;
}

// Column names over the numbers: the program would stop at the first word; both say what it is.
TEST_F(ConfigCliTest, AHeaderLineIsNamed) {
  const std::string line =
      "data.txt line 2 looks like a header line ('tid item'): the program reads numbers only; "
      "remove the line, or convert the file with varnel_convert --header";
  writeFile("data.txt", "\ntid item\r\n2 1 0\n1 1\n");
  auto made = run("make data.txt");
  EXPECT_EQ(made.status, 1);
  EXPECT_EQ(made.err, line + "\n");
  EXPECT_FALSE(testing::fileExists("configSample.txt"));
  writeFile("configSample.txt", "1 2 0.01 2 3 0.5\ndata.txt tree.txt out.txt\n1 1 0\n0.5\n");
  auto checked = run("check");
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("problem: " + line + "\n"), std::string::npos) << checked.out;
  // A word among numbers is a bad token, which the program's own line names.
  writeFile("data.txt", "2 1 x\n1 0\n");
  EXPECT_EQ(run("make data.txt -o other.txt").err,
            "Invalid data file, data.txt, transaction 0: not a number.\n");
}

// check reads the data file as the program does: the same items, and the program's own line
// where the program stops.
TEST_F(ConfigCliTest, CheckAgreesWithTheProgramOnTheDataFile) {
  const std::pair<const char*, std::string> cases[] = {
      {"zero-padded items", "2 000000000001 0\n1 00\n"},
      {"signed items and lengths", "+2 +1 -0\n1 +1\n"},
      {"a token that is no number", "2 1 1x\n1 0\n"},
      {"an item out of range", "2 1 2\n1 0\n"},
      {"a negative item", "2 1 -1\n1 0\n"},
      {"ends early", "2 1 0\n2 1\n"},
  };
  for (const auto& [name, data] : cases) {
    writeFile("data.txt", data);
    writeFile("configSample.txt", "1 2 0.01 2 100 0.5\ndata.txt tree.txt out.txt\n1 2 0\n0.5\n");
    auto checked = run("check");
    auto program = testing::runProgram(".");
    EXPECT_EQ(checked.status, program.status == 0 ? 0 : 1) << name << ": " << checked.out;
    if (program.status != 0) {
      const std::string stop = testing::splitLines(program.out).back();
      EXPECT_NE(checked.out.find("problem: the program stops with: " + stop + "\n"),
                std::string::npos)
          << name << ": " << checked.out;
    }
  }
}

TEST_F(ConfigCliTest, ChoicesAndRefusals) {
  struct Case {
    std::string args;
    int status;
    std::string config;  // expected file, or the failure line when status is 1
  };
  const Case cases[] = {
      {"make baskets.txt -o a.txt --top 5 --sizes 2 --bucket-size 1000 --window 2 --buckets 3 "
       "--epsilon 0.25",
       0, "5 2 0.01 100 5000 0.5\nbaskets.txt tree.txt out.txt\n2 1000 2\n0.25\n"},
      {"make baskets.txt -o b.txt --bucket-size 3000", 0,
       "10 4 0.01 100 5000 0.5\nbaskets.txt tree.txt out.txt\n4 3000 0\n0.5\n"},
      {"make baskets.txt -o c.txt --bucket-size 6000", 1,
       "Data file baskets.txt holds 5000 transactions, fewer than one bucket of 6000, and the "
       "program reads whole buckets only: give --bucket-size 5000 or less.\n"},
      {"make baskets.txt -o c.txt --buckets 6", 1,
       "Data file baskets.txt holds 5000 transactions: 5 buckets of 1000, not 6.\n"},
      {"make baskets.txt -o c.txt --top 101", 1, "--top 101 is above the file's 100 items.\n"},
      {"make baskets.txt -o d.txt --sizes 35", 0,
       "10 35 0.01 100 5000 0.5\nbaskets.txt tree.txt out.txt\n4 1000 4\n0.5\n"},
      {"make baskets.txt -o c.txt --sizes 36", 1,
       "--sizes 36 is above the file's longest transaction, of 35 items.\n"},
      {"make baskets.txt -o c.txt --window 0", 1,
       "--window 0: not a whole number of at least 1.\nusage: varnel_config make DATA [options]\n"},
      {"make baskets.txt -o c.txt --epsilon 0", 1,
       "--epsilon 0: not a positive number.\nusage: varnel_config make DATA [options]\n"},
      {"make none.txt -o c.txt", 1, "Can't open data file, none.txt.\n"},
  };
  for (const Case& c : cases) {
    auto result = run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args << ": " << result.out;
    if (c.status == 0) {
      const std::string name = c.args.substr(c.args.find("-o ") + 3, 5);
      EXPECT_EQ(readFile(name), c.config) << c.args;
    } else {
      EXPECT_EQ(result.err, c.config) << c.args;
      EXPECT_FALSE(testing::fileExists("c.txt")) << c.args;
    }
  }
  // An existing configuration stays unless --force is given.
  writeFile("configSample.txt", "mine\n");
  auto refused = run("make baskets.txt");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "configSample.txt exists; --force overwrites it.\n");
  EXPECT_EQ(readFile("configSample.txt"), "mine\n");
  EXPECT_EQ(run("make baskets.txt --force").status, 0);
  EXPECT_NE(readFile("configSample.txt"), "mine\n");
}

// The bundled example (windows of 2,000 transactions, the longest of 35 items): from size 17 on,
// fewer than N = 10 itemsets lie in two transactions, so the exact run's answer is every itemset
// of the size, named with its count while that passes a million (up to size 23).
TEST_F(ConfigCliTest, CheckNamesTheSizesWhoseAnswerIsEnormous) {
  for (const int k : {16, 30, 100}) {
    writeFile("configSample.txt", "10 " + std::to_string(k) +
                                      " 0.01 100 5000 0.5\nbaskets.txt tree.txt out.txt\n4 "
                                      "500 9\n0.5\n");
    auto checked = run("check");
    std::vector<std::string> named;
    for (const std::string& line : testing::splitLines(checked.out)) {
      if (line.find(": the exact run's answer can reach ") != std::string::npos) {
        named.push_back(line);
      }
    }
    if (k == 16) {
      EXPECT_EQ(checked.status, 0) << checked.out;
      EXPECT_TRUE(named.empty()) << checked.out;
      continue;
    }
    EXPECT_EQ(checked.status, 1) << checked.out;
    ASSERT_EQ(named.size(), 7u) << checked.out;
    EXPECT_EQ(named[0].substr(0, 24), "problem: size 17: the ex");
    EXPECT_EQ(named[3],
              "problem: size 20: the exact run's answer can reach 36580516 itemsets (its N-th "
              "support is 1: fewer than N = 10 of its itemsets lie in two transactions of the "
              "window)");
    EXPECT_EQ(named[6].substr(0, 24), "problem: size 23: the ex");
  }
}

TEST_F(ConfigCliTest, CheckStatusFollowsTheVerdict) {
  writeFile("configSample.txt",
            "10 4 0.01 1,000 5000 0.5\nbaskets.txt tree.txt out.txt\n4 500 9\n0.5\n");
  auto bad = run("check");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("  1     numItem          1,000            1                 malformed: "
                         "not a whole number\n"),
            std::string::npos)
      << bad.out;
  EXPECT_NE(bad.out.find("verdict: the program will not run as written\n"), std::string::npos);
  // Another file, in another directory: its data file is looked for beside it.
  ASSERT_EQ(std::system("mkdir sub && cp baskets.txt sub/"), 0);
  writeFile("sub/run.cfg", readFile(dataPath("../../examples/configSample.txt")));
  EXPECT_EQ(run("check sub/run.cfg").status, 0);
  EXPECT_EQ(run("check missing.cfg").err, "Can't open config. file, missing.cfg.\n");
  EXPECT_EQ(run("check sub").err, "Can't open config. file, sub: is a directory.\n");
  EXPECT_EQ(run("--help").status, 0);
}

TEST_F(ConfigCliTest, OptionErrorsNameTheWord) {
  const std::string check = "usage: varnel_config check [FILE]\n";
  const std::string make = "usage: varnel_config make DATA [options]\n";
  const std::string both =
      "usage: varnel_config check [FILE]\n       varnel_config make DATA [options]\n";
  const std::pair<const char*, std::string> cases[] = {
      {"", "missing command (check or make)\n" + both},
      {"chek", "unknown command chek (did you mean check?); known: check, make\n" + both},
      {"check a b", "unexpected argument b\n" + check},
      {"check --force", "unknown option --force\n" + check},
      {"make", "missing DATA\n" + make},
      {"make baskets.txt --windw 2", "unknown option --windw (did you mean --window?)\n" + make},
      {"make baskets.txt --top", "--top needs a value (N)\n" + make},
      {"make baskets.txt --top=0", "--top 0: not a whole number of at least 1.\n" + make},
      {"make baskets.txt --epsilon -1", "--epsilon -1: not a positive number.\n" + make},
      {"make baskets.txt -o", "-o needs a value (FILE)\n" + make},
  };
  for (const auto& [args, text] : cases) {
    auto result = run(args);
    EXPECT_EQ(result.status, 1) << args;
    EXPECT_EQ(result.err, text) << args;
    EXPECT_EQ(result.out, "") << args;
  }
  auto help = run("make --help");
  EXPECT_EQ(help.status, 0);
  for (const char* shown : {"-o, --output FILE", "(default: configSample.txt)", "--top N",
                            "(default: 10, at most the file's", "(default: 4)"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace varnel
