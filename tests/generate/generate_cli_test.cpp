// varnel_generate's command line: every named option reaches the generator, the letters of the
// benchmarks' scripts still work, and a bad value is one line and status 1.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "basket_generator.h"
#include "test_support.h"

namespace varnel {
namespace {

using testing::readFile;

class GenerateCliTest : public testing::TempDirTest {
 protected:
  // Runs in the current directory, so the relative output names in args are the ones the tests
  // then read back with readFile.
  testing::ProgramRun run(const std::string& args) {
    return testing::runProgram(".", {VARNEL_GENERATE_EXE, args});
  }
};

// Three routes to the same parameters are compared: a library call, the long option names and the
// single letters. Equal file text shows that an option reached the field set for it in p.
TEST_F(GenerateCliTest, NamedOptionsLettersAndTheLibraryAgree) {
  generate::BasketParameters p;
  p.transactions = 300;
  p.averageLength = 6;
  p.averagePattern = 3;
  p.items = 50;
  p.patterns = 20;
  p.correlation = 0.25;
  p.corruptionMean = 0.4;
  p.corruptionVariance = 0.2;
  p.seed = 7;
  // This file is the reference for both command lines, so the values in p and in the two option
  // strings must be changed together.
  ASSERT_TRUE(generate::writeBaskets("library.txt", generate::generateBaskets(p)));
  ASSERT_EQ(run("--transactions 300 --length 6 --pattern-length 3 --items 50 --patterns 20 "
                "--correlation 0.25 --corruption 0.4 --corruption-variance 0.2 --seed 7 named.txt")
                .status,
            0);
  ASSERT_EQ(run("-D 300 -T 6 -I 3 -N 50 -L 20 -R 0.25 -C 0.4 -V 0.2 -S 7 letters.txt").status, 0);
  EXPECT_EQ(readFile("named.txt"), readFile("library.txt"));
  EXPECT_EQ(readFile("letters.txt"), readFile("library.txt"));
  // One option changed changes the file: each is read.
  ASSERT_EQ(run("-D 300 -T 6 -I 3 -N 50 -L 20 -R 0.25 -C 0.4 -V 0.2 -S 8 seed8.txt").status, 0);
  EXPECT_NE(readFile("seed8.txt"), readFile("library.txt"));
}

TEST_F(GenerateCliTest, OptionErrorsNameTheWord) {
  EXPECT_EQ(run("--help").status, 0);
  const std::string usage = "usage: varnel_generate [options] OUTPUT\n";
  // Each pair is the arguments and the first line expected on standard error. 3000000000 is a
  // whole number but above 2147483647, and gets the same message as one that is not whole.
  const std::pair<const char*, std::string> cases[] = {
      {"--items 0 out.txt", "--items 0: not a whole number of at least 1."},
      {"--length x out.txt", "--length x: not a number of at least 0."},
      {"--transactions 3000000000 out.txt",
       "--transactions 3000000000: not a whole number of at least 0."},
      {"out.txt --seed", "--seed needs a value (S)"},
      {"", "missing OUTPUT"},
      {"a.txt b.txt", "unexpected argument b.txt"},
      {"--colour 3 a.txt", "unknown option --colour"},
      {"--corelation 3 a.txt", "unknown option --corelation (did you mean --correlation?)"},
  };
  for (const auto& [args, line] : cases) {
    auto bad = run(args);
    EXPECT_EQ(bad.status, 1) << args;
    EXPECT_EQ(bad.err, line + "\n" + usage) << args;
  }
  // The options are sound here and only the output fails, so the usage line does not follow the
  // message.
  EXPECT_EQ(run("--transactions 5 /no/such/dir/out.txt").err,
            "Can't create output file, /no/such/dir/out.txt.\n");
}

}  // namespace
}  // namespace varnel
