// Whole conversions in each format, against outputs worked out by hand: named items, pairs in
// any order, SPMF item names, repeats, the numbering orders, and the notes a likely mistake of
// format gets.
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

TEST_F(FormatsTest, ConversionsWorkedOutByHand) {
  struct Case {
    const char* name;
    ConvertOptions options;
    std::string text;
    std::string output;
    std::string map;
    long long repeats;
  };
  ConvertOptions blank;
  ConvertOptions comma;
  comma.format = InputFormat::kComma;
  ConvertOptions header;
  header.format = InputFormat::kHeader;
  ConvertOptions pairs;
  pairs.format = InputFormat::kPairs;
  ConvertOptions frequency;
  frequency.order = ItemOrder::kFrequency;
  ConvertOptions keep;
  keep.keepRepeats = true;
  const Case cases[] = {
      // Baskets {30, 10}, {} and {20, 30, 10}: 30, 10, 20 become 0, 1, 2 as they first appear.
      {"blank", blank, "30 10\n\n20\t30 10\n", "2 0 1\n0\n3 2 0 1\n", "0\t30\n1\t10\n2\t20\n", 0},
      {"words", blank, "milk bread\neggs milk\n", "2 0 1\n2 2 0\n", "0\tmilk\n1\tbread\n2\teggs\n",
       0},
      {"comma, names with blanks", comma, "whole milk, bread\n\nbread,eggs\r\n",
       "2 0 1\n0\n2 1 2\n", "0\twhole milk\n1\tbread\n2\teggs\n", 0},
      // The SPMF names go into the map; an item without one keeps its word.
      {"header", header,
       "@CONVERTED_FROM_TEXT\n@ITEM=1=bread\n@ITEM=3=milk\n3 1\n# a comment\n2 3\n",
       "2 0 1\n2 2 0\n", "0\tmilk\n1\tbread\n2\t2\n", 0},
      // Transactions in order of their first line, their lines anywhere; items numbered as they
      // first appear in the file.
      {"pairs in any order", pairs, "T2 milk\nT1 bread\n\nT2 eggs\nT1 milk\nT3 eggs\n",
       "2 0 2\n2 1 0\n1 2\n", "0\tmilk\n1\tbread\n2\teggs\n", 0},
      {"repeats dropped", blank, "a b a\nb b b\n", "2 0 1\n1 1\n", "0\ta\n1\tb\n", 3},
      {"repeats kept", keep, "a b a\nb b b\n", "3 0 1 0\n3 1 1 1\n", "0\ta\n1\tb\n", 3},
      {"pairs repeats dropped", pairs, "1 x\n1 x\n2 x\n", "1 0\n1 0\n", "0\tx\n", 1},
      // By the baskets that hold them: c (3), b (2), a (1, first), d (1).
      {"frequency order", frequency, "a b c\nd c\nb c\n", "3 2 1 0\n2 3 0\n2 1 0\n",
       "0\tc\n1\tb\n2\ta\n3\td\n", 0},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.text);
    Figures figures;
    auto run = runCaptured([&] {
      figures = convertFile("in.txt", "out.txt", "map.txt", c.options);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.out;
    EXPECT_EQ(readFile("out.txt"), c.output) << c.name;
    EXPECT_EQ(readFile("map.txt"), c.map) << c.name;
    EXPECT_EQ(figures.repeatedItems, c.repeats) << c.name;
  }
}

// The likeliest mistakes of format convert all the same, with a note on standard error.
TEST_F(FormatsTest, ALikelyMistakeOfFormatIsNoted) {
  const std::pair<std::string, std::string> cases[] = {
      {"2 5 7\n1 3\n\n", ""},  // a blank line is no transaction of that format
      {"2 5 7\n1 3\n", std::string(kLooksConverted) + "\n"},
      {"2 5 7\n3 1\n", ""},
      {"1,2\n3,4 5\n", "note: 2 items hold a comma (items separated by commas: --format comma)\n"},
      {"1 2\n@ITEM=1=milk\n",
       "note: line 2 starts with '@' or '#' and was read as a basket (a header or comment line: "
       "--format header)\n"},
  };
  for (const auto& [text, notes] : cases) {
    writeFile("in.txt", text);
    Figures figures;
    auto run = runCaptured([&] {
      figures = convertFile("in.txt", "out.txt", "");
      printNotes(stdout, figures);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, notes) << text;
  }
}

}  // namespace
}  // namespace varnel::convert
