// The varnel_convert command: its arguments, what it prints and its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "convert_failure.h"
#include "test_support.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::writeFile;

// Each test starts from a temporary directory. Input files and the names given to the command are
// relative to it, so the outputs are read back from the same place.
class ConvertCliTest : public testing::TempDirTest {
 protected:
  // Runs varnel_convert with args (already quoted for the shell) in the working directory.
  testing::ProgramRun run(const std::string& args) {
    return testing::runProgram(".", {VARNEL_CONVERT_EXE, args});
  }
};

TEST_F(ConvertCliTest, PrintsTheFiguresAndWritesBothFiles) {
  std::string sample = dataPath("convert/retail_50001");
  for (const std::string& args : {"'" + sample + ".dat' out.txt --map map.txt",
                                  "--map map.txt '" + sample + ".dat' out.txt"}) {
    auto result = run(args);
    EXPECT_EQ(result.status, 0) << args;
    EXPECT_EQ(result.out,
              "transactions: 40\ndistinct items: 307\nitems numbered: by value\n"
              "longest transaction: 28\naverage transaction length: 9.4000\n"
              "repeated items dropped: 0\nconfigSample.txt line 1: 10 4 0.01 307 40 0.5\n");
    EXPECT_EQ(readFile("out.txt"), readFile(sample + ".numeric.txt"));
    EXPECT_EQ(readFile("map.txt"), readFile(sample + ".numeric.map"));
  }
}

// Every refusal of an argument names it on standard error, with the usage line after it, and
// writes nothing on standard output.
TEST_F(ConvertCliTest, OptionErrorsNameTheWord) {
  writeFile("in.dat", "1\n");
  const std::string usage = "usage: varnel_convert INPUT OUTPUT [options]\n";
  const std::pair<const char*, std::string> cases[] = {
      {"", "missing INPUT"},
      {"in.dat", "missing OUTPUT"},
      {"in.dat out.txt extra", "unexpected argument extra"},
      {"in.dat out.txt --map", "--map needs a value (FILE)"},
      {"in.dat out.txt --fromat comma", "unknown option --fromat (did you mean --format?)"},
      {"in.dat out.txt --mapfile m", "unknown option --mapfile"},
      {"in.dat out.txt -x", "unknown option -x"},
      {"'' out.txt --map ''", "--map needs a value that is not empty."},
      {"in.dat out.txt --format csv", "unknown format csv; known: blank, comma, header, pairs"},
      {"in.dat out.txt --format coma",
       "unknown format coma (did you mean comma?); known: blank, comma, header, pairs"},
      {"in.dat out.txt --order often", "unknown order often; known: numeric, first, frequency"},
      {"in.dat out.txt --keep-repeats=1", "--keep-repeats takes no value"},
      {"in.dat out.txt --top 3", "the configuration's choices go with --config FILE"},
      {"in.dat out.txt --config c.txt --top x", "--top x: not a whole number of at least 1."},
  };
  for (const auto& [args, line] : cases) {
    auto result = run(args);
    EXPECT_EQ(result.status, 1) << args;
    EXPECT_EQ(result.err, line + "\n" + usage) << args;
    EXPECT_EQ(result.out, "") << args;
  }
  auto help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.compare(0, usage.size(), usage), 0) << help.out;
  // Every flag is in the help with its default.
  for (const char* shown :
       {"--format F", "(default: blank)", "--order O", "--keep-repeats", "--bucket-size B",
        "(default: 1000)", "--epsilon E", "(default: 0.5)", "example:"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  // The old name of the format reads as the new.
  EXPECT_EQ(run("in.dat out.txt --format lines").status, 0);
}

// The configuration written beside the converted file names it from there, and the program
// runs on it in that directory.
TEST_F(ConvertCliTest, ConfigurationInAnotherDirectoryNamesTheFileFromThere) {
  ASSERT_EQ(std::system("mkdir sub"), 0);
  auto result = run("'" + dataPath("convert/retail_50001.dat") +
                    "' sub/t.txt --config sub/configSample.txt --bucket-size 10 --top 5");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(testing::splitLines(readFile("sub/configSample.txt"))[1], "t.txt tree.txt out.txt");
  auto program = testing::runProgram("sub");
  EXPECT_EQ(program.status, 0) << program.out;
}

TEST_F(ConvertCliTest, BadInputIsOneLineAndStatusOne) {
  writeFile("in.dat", "1,2\n\n3,\"4\n");
  auto result = run("in.dat out.txt --format comma");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Invalid input file, in.dat, line 3: a quoted field that never closes.\n");
  EXPECT_FALSE(testing::fileExists("out.txt"));
}

}  // namespace
}  // namespace varnel
