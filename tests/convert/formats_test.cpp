// The converter's input formats: the same baskets written in each format convert to the same
// file, and a file in another format than the one asked for ends with a line that says so.
#include <string>
#include <utility>

#include "convert.h"
#include "test_support.h"

namespace varnel::convert {
namespace {

using testing::readFile;
using testing::runCaptured;
using testing::writeFile;

class FormatsTest : public testing::TempDirTest {};

// Baskets {30, 10}, {} and {20, 30, 10}: items 10, 20, 30 become 0, 1, 2 (worked out by hand).
// The pairs file cannot hold an empty basket, so its expected file lacks it.
TEST_F(FormatsTest, EachFormatGivesTheSameTransactions) {
  const std::string withEmpty = "2 2 0\n0\n3 1 2 0\n";
  const std::string withoutEmpty = "2 2 0\n3 1 2 0\n";
  struct Case {
    const char* name;
    InputFormat format;
    std::string text;
    const std::string& expected;
  };
  const Case cases[] = {
      {"blank", InputFormat::kBlank, "30 10\n\n20\t30 10\n", withEmpty},
      {"comma", InputFormat::kComma, "30,10\n\n20, 30 ,10\r\n", withEmpty},
      {"header", InputFormat::kHeader,
       "@CONVERTED_FROM_TEXT\n@ITEM=10=bread\n30 10\n\n# the third\n20 30 10\n", withEmpty},
      {"pairs", InputFormat::kPairs, "7 30\n7 10\n\n3 20\n3 30\n3 10\n", withoutEmpty},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.text);
    auto run = runCaptured([&] {
      convertFile("in.txt", "out.txt", "map.txt", c.format);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.out;
    EXPECT_EQ(readFile("out.txt"), c.expected) << c.name;
    EXPECT_EQ(readFile("map.txt"), "0 10\n1 20\n2 30\n") << c.name;
  }
}

TEST_F(FormatsTest, AFileOfAnotherFormatSaysWhy) {
  struct Case {
    InputFormat format;
    std::string text;
    std::string line;
  };
  const std::string prefix = "Invalid input file, in.txt, line ";
  const Case cases[] = {
      {InputFormat::kBlank, "1 2\n3,4\n",
       "2: '3,4' is not a number (items separated by commas: --format comma).\n"},
      {InputFormat::kBlank, "@CONVERTED_FROM_TEXT\n1 2\n",
       "1: '@CONVERTED_FROM_TEXT' is not a number (a header or comment line: --format header).\n"},
      {InputFormat::kComma, "1,2\n3 4\n", "2: items must be separated by commas.\n"},
      {InputFormat::kComma, "# c\n1\n",
       "1: '#' is not a number (a header or comment line: --format header).\n"},
      {InputFormat::kPairs, "1 5\n1 6 7\n",
       "2: 3 numbers where a pairs file has 'transaction item'.\n"},
      {InputFormat::kPairs, "1 5\n2 6\n1 7\n",
       "3: transaction 1 again after other transactions (the lines of a transaction must stand "
       "together).\n"},
      {InputFormat::kHeader, "@x\n1, 2\n",
       "2: '1,' is not a number (items separated by commas: --format comma).\n"},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.text);
    auto run = runCaptured([&] {
      convertFile("in.txt", "out.txt", "", c.format);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(run.out, prefix + c.line) << c.text;
    EXPECT_FALSE(testing::fileExists("out.txt")) << c.text;
  }
}

// A file of the program's own format read as baskets is the likeliest mistake with the public
// files that come converted: it converts, with a note.
TEST_F(FormatsTest, AFileThatLooksConvertedAlreadyIsNoted) {
  const std::pair<std::string, bool> cases[] = {
      {"2 5 7\n1 3\n\n", false},  // a blank line is no transaction of that format
      {"2 5 7\n1 3\n", true},
      {"2 5 7\n3 1\n", false},
  };
  for (const auto& [text, noted] : cases) {
    writeFile("in.txt", text);
    Figures figures;
    auto run = runCaptured([&] {
      figures = convertFile("in.txt", "out.txt", "");
      printFigures(stdout, figures);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find(kLooksConverted) != std::string::npos, noted) << text;
  }
}

}  // namespace
}  // namespace varnel::convert
