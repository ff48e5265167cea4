// Whole conversions: renumbering and figures on samples of public benchmark files, empty and
// repeated items, and failures that must leave no output behind.
#include "convert.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
                              const std::string& map = "") {
    return runCaptured([&] {
      figures_ = convertFile(input, output, map);
      return 0;
    });
  }
  Figures figures_;
};

// The samples are 40 lines from the middle of the retail file (sparse identifiers) and the first
// 30 lines of chess with identifiers 1 .. 75 as in its original; the expected outputs and maps
// were made from the samples with awk (numbers in order of first appearance), the figures
// counted with awk.
TEST_F(ConvertTest, SamplesAreNumberedInOrderOfFirstAppearance) {
  struct Case {
    const char* name;
    long long transactions, distinct, longest, totalItems;
  };
  const Case cases[] = {
      {"retail_50001", 40, 307, 28, 376},
      {"chess_head30", 30, 47, 37, 1110},
  };
  for (const Case& c : cases) {
    std::string base = dataPath(std::string("convert/") + c.name);
    auto run = convert(base + ".dat", "out.txt", "map.txt");
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.out;
    EXPECT_EQ(run.out, "") << "convertFile prints nothing itself";
    EXPECT_EQ(readFile("out.txt"), readFile(base + ".txt")) << c.name;
    EXPECT_EQ(readFile("map.txt"), readFile(base + ".map")) << c.name;
    EXPECT_EQ(figures_.transactions, c.transactions) << c.name;
    EXPECT_EQ(figures_.distinctItems, c.distinct) << c.name;
    EXPECT_EQ(figures_.longest, c.longest) << c.name;
    EXPECT_EQ(figures_.totalItems, c.totalItems) << c.name;
    EXPECT_EQ(figures_.emptyTransactions, 0) << c.name;
    EXPECT_EQ(figures_.repeatedItems, 0) << c.name;
  }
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
  tiny.emptyTransactions = 1;
  tiny.repeatedItems = 1;
  tiny.repeatsKept = true;
  const Case cases[] = {
      {retail,
       "transactions: 40\ndistinct items: 307\nlongest transaction: 28\n"
       "average transaction length: 9.4000\nempty transactions: 0\nrepeated items dropped: 0\n"
       "configSample.txt line 1: 10 4 0.01 307 40 0.5\n"},
      {tiny,
       "transactions: 3\ndistinct items: 4\nlongest transaction: 2\n"
       "average transaction length: 1.6667\nempty transactions: 1\nrepeated items kept: 1\n"
       "configSample.txt line 1: 4 2 0.01 4 3 0.5\n"},
      {Figures{},
       "transactions: 0\ndistinct items: 0\nlongest transaction: 0\n"
       "average transaction length: 0.0000\nempty transactions: 0\nrepeated items dropped: 0\n"
       "configSample.txt line 1: 0 0 0.01 0 0 0.5\n"},
  };
  for (const Case& c : cases) {
    testing::CapturedStdout capture;
    printFigures(stdout, c.figures);
    EXPECT_EQ(capture.take(), c.text);
  }
}

TEST_F(ConvertTest, EmptyBasketsAreKeptAndRepeatsDropped) {
  writeFile("in.dat", "30 10\n\n10 10 20 10\n   \n20");
  auto run = convert("in.dat", "out.txt", "map.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(readFile("out.txt"), "2 0 1\n0\n2 1 2\n0\n1 2\n");
  EXPECT_EQ(readFile("map.txt"), "0\t30\n1\t10\n2\t20\n");
  EXPECT_EQ(figures_.transactions, 5);
  EXPECT_EQ(figures_.distinctItems, 3);
  EXPECT_EQ(figures_.longest, 2);
  EXPECT_EQ(figures_.totalItems, 5);
  EXPECT_EQ(figures_.emptyTransactions, 2);
  EXPECT_EQ(figures_.repeatedItems, 2);
}

TEST_F(ConvertTest, EmptyInputGivesEmptyOutput) {
  writeFile("in.dat", "");
  auto run = convert("in.dat", "out.txt", "map.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(readFile("out.txt"), "");
  EXPECT_EQ(readFile("map.txt"), "");
  EXPECT_EQ(figures_.transactions, 0);
  EXPECT_EQ(figures_.distinctItems, 0);
}

TEST_F(ConvertTest, BadInputLeavesExistingOutputsAlone) {
  writeFile("in.dat", "1 2\n3,,4\n");
  writeFile("out.txt", "earlier output\n");
  auto run = runCaptured([&] {
    ConvertOptions options;
    options.format = InputFormat::kComma;
    convertFile("in.dat", "out.txt", "map.txt", options);
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid input file, in.dat, line 2: an empty item before a comma.\n");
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
      {"folder", "out.txt", "", "Input file folder is not a regular file; it is read twice.\n"},
      {"pipe", "out.txt", "", "Input file pipe is not a regular file; it is read twice.\n"},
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
