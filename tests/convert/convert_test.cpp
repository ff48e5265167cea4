// Whole conversions: renumbering and figures on samples of public benchmark files, empty and
// repeated items, and failures that must leave no output behind.
#include "convert.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "test_support.h"
#include "varnel.h"

namespace varnel::convert {
namespace {

using testing::dataPath;
using testing::fileExists;
using testing::readFile;
using testing::runCaptured;
using testing::writeFile;

class ConvertTest : public testing::TempDirTest {
 protected:
  testing::GuardedRun convert(const std::string& input, const std::string& output,
                              const std::string& map = "", const ConvertOptions& options = {}) {
    return runCaptured([&] {
      figures_ = convertFile(input, output, map, options);
      return 0;
    });
  }
  Figures figures_;
};

// The samples are 40 lines from the middle of the retail file (sparse identifiers) and the first
// 30 lines of chess with identifiers 1 .. 75 as in its original. The expected outputs and maps
// were made from the samples outside the program: with awk in order of first appearance (.txt,
// .map), and with Python by the rank of each identifier among the sorted distinct ones
// (.numeric.txt, .numeric.map); the figures counted with awk. Whole numbers are numbered by value
// unless --order says otherwise.
TEST_F(ConvertTest, SamplesAreNumberedByValueOrInOrderOfFirstAppearance) {
  struct Case {
    const char* name;
    long long transactions, distinct, longest, totalItems;
  };
  const Case cases[] = {
      {"retail_50001", 40, 307, 28, 376},
      {"chess_head30", 30, 47, 37, 1110},
  };
  ConvertOptions first;
  first.order = ItemOrder::kFirst;
  const std::pair<const char*, ConvertOptions> orders[] = {{".numeric", {}}, {"", first}};
  for (const Case& c : cases) {
    for (const auto& [suffix, options] : orders) {
      std::string base = dataPath(std::string("convert/") + c.name);
      auto run = convert(base + ".dat", "out.txt", "map.txt", options);
      ASSERT_EQ(run.status, 0) << c.name << ": " << run.out;
      EXPECT_EQ(run.out, "") << "convertFile prints nothing itself";
      EXPECT_EQ(readFile("out.txt"), readFile(base + suffix + ".txt")) << c.name << suffix;
      EXPECT_EQ(readFile("map.txt"), readFile(base + suffix + ".map")) << c.name << suffix;
      EXPECT_EQ(figures_.transactions, c.transactions) << c.name;
      EXPECT_EQ(figures_.distinctItems, c.distinct) << c.name;
      EXPECT_EQ(figures_.longest, c.longest) << c.name;
      EXPECT_EQ(figures_.totalItems, c.totalItems) << c.name;
      EXPECT_EQ(figures_.repeatedItems, 0) << c.name;
      EXPECT_FALSE(figures_.idsKept) << c.name;
    }
  }
}

// The first 20 baskets of the public retail file in its source layout (a blank after each line)
// hold every identifier 0 .. 118: converted, each keeps its number, and the file is the shared
// converted one's first 20 lines byte for byte.
TEST_F(ConvertTest, ADenseFileKeepsItsIdentifiers) {
  const std::string base = dataPath("convert/retail_head20");
  auto run = convert(base + ".dat", "out.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(readFile("out.txt"), readFile(base + ".txt"));
  EXPECT_EQ(figures_.order, ItemOrder::kNumeric);
  EXPECT_TRUE(figures_.idsKept);
  EXPECT_EQ(figures_.distinctItems, 119);
}

TEST_F(ConvertTest, FiguresAndSuggestedFirstLine) {
  struct Case {
    Figures figures;
    std::string text;
  };
  Figures retail;
  retail.transactions = 40;
  retail.distinctItems = 307;
  retail.longest = 28;
  retail.totalItems = 376;
  Figures tiny;  // fewer items than the suggested N, shorter than the suggested expectedK
  tiny.transactions = 3;
  tiny.distinctItems = 4;
  tiny.longest = 2;
  tiny.totalItems = 5;
  tiny.repeatedItems = 1;
  tiny.repeatsKept = true;
  tiny.order = ItemOrder::kNumeric;
  tiny.idsKept = true;
  const Case cases[] = {
      {retail,
       "transactions: 40\ndistinct items: 307\nitems numbered: in order of first appearance\n"
       "longest transaction: 28\naverage transaction length: 9.4000\n"
       "repeated items dropped: 0\nconfigSample.txt line 1: 10 4 0.01 307 40 0.5\n"},
      {tiny,
       "transactions: 3\ndistinct items: 4\nitems numbered: by value (each keeps its number)\n"
       "longest transaction: 2\naverage transaction length: 1.6667\nrepeated items kept: 1\n"
       "configSample.txt line 1: 4 2 0.01 4 3 0.5\n"},
      {Figures{},
       "transactions: 0\ndistinct items: 0\nitems numbered: in order of first appearance\n"
       "longest transaction: 0\naverage transaction length: 0.0000\n"
       "repeated items dropped: 0\nconfigSample.txt line 1: 0 0 0.01 0 0 0.5\n"},
  };
  for (const Case& c : cases) {
    testing::CapturedStdout capture;
    printFigures(stdout, c.figures);
    EXPECT_EQ(capture.take(), c.text);
  }
}

// A blank line is no basket: a file that ends with one, or separates its baskets with them, must
// not gain empty transactions.
TEST_F(ConvertTest, BlankLinesAreSkippedAndRepeatsDropped) {
  writeFile("in.dat", "30 10\n\n10 10 20 10\n   \n20\n\n");
  auto run = convert("in.dat", "out.txt", "map.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(readFile("out.txt"), "2 2 0\n2 0 1\n1 1\n");
  EXPECT_EQ(readFile("map.txt"), "0\t10\n1\t20\n2\t30\n");
  EXPECT_EQ(figures_.transactions, 3);
  EXPECT_EQ(figures_.distinctItems, 3);
  EXPECT_EQ(figures_.longest, 2);
  EXPECT_EQ(figures_.totalItems, 5);
  EXPECT_EQ(figures_.blankLines, 3);
  EXPECT_EQ(figures_.repeatedItems, 2);
}

// Standard input is read once: a pipe converts as the file would, its map included.
TEST_F(ConvertTest, StandardInputConvertsAsTheFile) {
  const std::string sample = dataPath("convert/retail_50001.dat");
  auto piped =
      testing::runProgram(".", {VARNEL_CONVERT_EXE, "- out.txt --map map.txt < '" + sample + "'"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(readFile("out.txt"), readFile(dataPath("convert/retail_50001.numeric.txt")));
  EXPECT_EQ(readFile("map.txt"), readFile(dataPath("convert/retail_50001.numeric.map")));
  auto stdinIsOutput = testing::runProgram(".", {VARNEL_CONVERT_EXE, "- out.txt < out.txt"});
  EXPECT_EQ(stdinIsOutput.status, 1);
  EXPECT_EQ(stdinIsOutput.err,
            "Can't write out.txt (the output file): it is /dev/stdin (the input file).\n");
}

TEST_F(ConvertTest, EmptyInputGivesEmptyOutput) {
  // A file of no bytes has no lines, which differs from a file with one blank line: it gives no
  // transaction, not an empty one.
  writeFile("in.dat", "");
  auto run = convert("in.dat", "out.txt", "map.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(readFile("out.txt"), "");
  EXPECT_EQ(readFile("map.txt"), "");
  EXPECT_EQ(figures_.transactions, 0);
  EXPECT_EQ(figures_.distinctItems, 0);
}

TEST_F(ConvertTest, BadInputLeavesExistingOutputsAlone) {
  writeFile("in.dat", "1 2\n\"3\"4\n");
  writeFile("out.txt", "earlier output\n");
  auto run = runCaptured([&] {
    ConvertOptions options;
    options.format = InputFormat::kComma;
    convertFile("in.dat", "out.txt", "map.txt", options);
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Invalid input file, in.dat, line 2: text after the closing quote of a field.\n");
  EXPECT_EQ(readFile("out.txt"), "earlier output\n");
  EXPECT_FALSE(fileExists("map.txt"));
}

TEST_F(ConvertTest, OutputsMayNotBeTheInputOrEachOther) {
  writeFile("in.dat", "1 2\n");
  ASSERT_EQ(::link("in.dat", "alias.dat"), 0);
  struct Case {
    std::string output, map, line;
  };
  const Case cases[] = {
      {"in.dat", "", "Can't write in.dat (the output file): it is in.dat (the input file).\n"},
      {"./in.dat", "", "Can't write ./in.dat (the output file): it is in.dat (the input file).\n"},
      {"alias.dat", "",
       "Can't write alias.dat (the output file): it is in.dat (the input file).\n"},
      {"out.txt", "in.dat", "Can't write in.dat (the map file): it is in.dat (the input file).\n"},
      {"out.txt", "out.txt",
       "Can't write out.txt (the map file): it is out.txt (the output file).\n"},
      {"out.txt", "./out.txt",
       "Can't write ./out.txt (the map file): it is out.txt (the output file).\n"},
  };
  for (const Case& c : cases) {
    auto run = convert("in.dat", c.output, c.map);
    EXPECT_EQ(run.status, 1) << c.output << " " << c.map;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(readFile("in.dat"), "1 2\n");
  }
  EXPECT_FALSE(fileExists("out.txt"));
}

TEST_F(ConvertTest, FilesThatCannotBeUsed) {
  writeFile("in.dat", "1 2\n");
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);  // no writer: opening it to read would wait for ever
  struct Case {
    std::string input, output, map, line;
  };
  const Case cases[] = {
      {"missing.dat", "out.txt", "", "Can't open input file, missing.dat.\n"},
      {"folder", "out.txt", "",
       "Input file folder is not a regular file; it is read twice (- reads standard input "
       "once).\n"},
      {"pipe", "out.txt", "",
       "Input file pipe is not a regular file; it is read twice (- reads standard input once).\n"},
      {"in.dat", "no/such/dir/out.txt", "", "Can't create output file, no/such/dir/out.txt.\n"},
      {"in.dat", "out.txt", "no/such/dir/map.txt",
       "Can't create output file, no/such/dir/map.txt.\n"},
  };
  for (const Case& c : cases) {
    auto run = convert(c.input, c.output, c.map);
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(run.out, c.line);
    EXPECT_FALSE(fileExists("out.txt")) << "a failed conversion leaves no output: " << c.line;
  }
}

// A device as the output or the map is refused before anything is written; the device stays.
// The node is the test's own (a null device of its making), never the machine's.
TEST_F(ConvertTest, ADeviceTargetIsRefusedAndStays) {
  writeFile("in.dat", "1 2\n");
  if (::mknod("device", S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "no mknod here";
  auto run = convert("in.dat", "device");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't write device: it is not a regular file.\n");
  run = convert("in.dat", "out.txt", "device");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't write device: it is not a regular file.\n");
  EXPECT_FALSE(fileExists("out.txt")) << "an output without its map must not stay";
  struct stat info;
  ASSERT_EQ(::lstat("device", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
}  // namespace varnel::convert
