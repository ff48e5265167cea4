// Whole conversions in each format, against outputs worked out by hand: named items, CSV, pairs in
// any order and with any separator, SPMF item names, repeats, the numbering orders, the notes a
// likely mistake of format gets, and the files refused.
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
  ConvertOptions first;
  first.order = ItemOrder::kFirst;
  ConvertOptions commaHeader = comma;
  commaHeader.skipHeader = true;
  ConvertOptions pairsHeader = pairs;
  pairsHeader.skipHeader = true;
  ConvertOptions keep;
  keep.keepRepeats = true;
  const Case cases[] = {
      // Baskets {30, 10} and {20, 30, 10}, the blank line no basket: whole numbers by value, 10,
      // 20, 30 become 0, 1, 2; in order of first appearance 30, 10, 20 do.
      {"blank", blank, "30 10\n\n20\t30 10\n", "2 2 0\n3 1 2 0\n", "0\t10\n1\t20\n2\t30\n", 0},
      {"blank, first", first, "30 10\n\n20\t30 10\n", "2 0 1\n3 2 0 1\n", "0\t30\n1\t10\n2\t20\n",
       0},
      // By value, not by bytes: 9 before 10 before 100; 007 and 7 are two items, by their bytes.
      {"values", blank, "100 9\n10 007 7\n", "2 4 2\n3 3 0 1\n",
       "0\t007\n1\t7\n2\t9\n3\t10\n4\t100\n", 0},
      // One word that is no number: every item is numbered as it first appears.
      {"numbers and a word", blank, "30 10\nx 10\n", "2 0 1\n2 2 1\n", "0\t30\n1\t10\n2\tx\n", 0},
      {"words", blank, "milk bread\neggs milk\n", "2 0 1\n2 2 0\n", "0\tmilk\n1\tbread\n2\teggs\n",
       0},
      {"comma, names with blanks", comma, "whole milk, bread\n\nbread,eggs\r\n", "2 0 1\n2 1 2\n",
       "0\twhole milk\n1\tbread\n2\teggs\n", 0},
      // A header line, quoted names with commas, quotes and a line end, CRLF, a padded row.
      {"CSV", commaHeader,
       "basket\r\n\"salt, iodized\",\"12\"\" pizza\"\r\n\"two\r\nlines\",,\r\nsalt, iodized\r\n",
       "2 0 1\n1 2\n2 3 4\n",
       "0\tsalt, iodized\n1\t12\" pizza\n2\ttwo lines\n3\tsalt\n4\tiodized\n", 0},
      // The SPMF names go into the map; an item without one keeps its word.
      {"header", header,
       "@CONVERTED_FROM_TEXT\n@ITEM=1=bread\n@ITEM=3=milk\n3 1\n# a comment\n2 3\n",
       "2 2 0\n2 1 2\n", "0\tbread\n1\t2\n2\tmilk\n", 0},
      // Transactions in order of their first line, their lines anywhere; items numbered as they
      // first appear in the file.
      {"pairs in any order", pairs, "T2 milk\nT1 bread\n\nT2 eggs\nT1 milk\nT3 eggs\n",
       "2 0 2\n2 1 0\n1 2\n", "0\tmilk\n1\tbread\n2\teggs\n", 0},
      {"repeats dropped", blank, "a b a\nb b b\n", "2 0 1\n1 1\n", "0\ta\n1\tb\n", 3},
      {"repeats kept", keep, "a b a\nb b b\n", "3 0 1 0\n3 1 1 1\n", "0\ta\n1\tb\n", 3},
      {"pairs repeats dropped", pairs, "1 x\n1 x\n2 x\n", "1 0\n1 0\n", "0\tx\n", 1},
      // The long layout of a table: a header line, then names with blanks after a tab or a comma.
      {"pairs, tab", pairsHeader, "tid\titem\nT1\twhole milk\nT2\tbread\r\nT1\t bread\n",
       "2 0 1\n1 1\n", "0\twhole milk\n1\tbread\n", 0},
      {"pairs, CSV", pairsHeader, "tid,item\n1,\"salt, iodized\"\n2,milk\n1, milk\n",
       "2 0 1\n1 1\n", "0\tsalt, iodized\n1\tmilk\n", 0},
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
  const std::string header =
      "note: line 1 looks like a header line (none of its items is a number or comes again) and "
      "was read as a basket: --header skips it\n";
  struct Case {
    InputFormat format;
    std::string text;
    std::string notes;
  };
  const Case cases[] = {
      {InputFormat::kBlank, "2 5 7\n3 1\n", ""},
      {InputFormat::kBlank, "2 5 7\n", ""},  // one line says too little
      {InputFormat::kBlank, "1,2\n3,4 5\n",
       "note: 2 items hold a comma (items separated by commas: --format comma)\n"},
      {InputFormat::kBlank, "1 2\n@ITEM=1=milk\n",
       "note: line 2 starts with '@' or '#' and was read as a basket (a header or comment line: "
       "--format header)\n"},
      {InputFormat::kBlank, "\n1 2\n\n", "note: 2 blank lines skipped (no transaction is empty)\n"},
      {InputFormat::kComma, "a,,b,\nb\n,\n",
       "note: 1 blank line skipped (no transaction is empty)\nnote: 2 empty fields skipped\n"},
      {InputFormat::kComma, "\"a\nb\",c\nc\n",
       "note: 1 line end inside quotes read as a blank (a name is one line)\n"},
      // Column names over numbers, or names that never come again.
      {InputFormat::kBlank, "item other\n1 2\n2 3\n", header},
      {InputFormat::kBlank, "x y\n1 2\n", ""},
      {InputFormat::kComma, "basket\nmilk,bread\nbread\n", header},
      {InputFormat::kPairs, "tid,item\n1,milk\n2,milk\n", header},
      {InputFormat::kComma, "milk,bread\nbread\n", ""},             // milk comes once, bread again
      {InputFormat::kComma, "caviar\nmilk,bread\nmilk\n", header},  // a guess: only a note
      {InputFormat::kComma, "caviar\nmilk,bread\n", ""},            // two baskets say too little
      {InputFormat::kPairs, "T1,caviar\nT1,milk\nT2,milk\n", ""},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.text);
    Figures figures;
    auto run = runCaptured([&] {
      ConvertOptions options;
      options.format = c.format;
      figures = convertFile("in.txt", "out.txt", "", options);
      printNotes(stdout, figures);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << c.text << run.out;
    EXPECT_EQ(run.out, c.notes) << c.text;
  }
}

// A file in the program's own format would convert into a wrong file (its lengths read as items);
// an order the items cannot have, and a line a format cannot read, end the conversion.
TEST_F(FormatsTest, FilesThatCannotBeConvertedAsAsked) {
  struct Case {
    InputFormat format;
    ItemOrder order;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {InputFormat::kBlank, ItemOrder::kAuto, "3 5 7 9\n\n1 3\n",
       "in.txt is in the program's transaction format already: each of its 2 lines is a count, "
       "then that many numbers. Give it to varnel_config make or the program as it is; "
       "varnel_convert reads basket files.\n"},
      {InputFormat::kHeader, ItemOrder::kAuto, "@A\n1 0\n1 1\n2 0 1\n",
       "in.txt is in the program's transaction format already: each of its 3 lines is a count, "
       "then that many numbers. Give it to varnel_config make or the program as it is; "
       "varnel_convert reads basket files.\n"},
      {InputFormat::kBlank, ItemOrder::kNumeric, "1 2\n3 milk\n",
       "Invalid input file, in.txt, line 2: 'milk' is no whole number, which --order numeric "
       "needs (--order first numbers items as they first appear).\n"},
      {InputFormat::kPairs, ItemOrder::kAuto, "T1 whole milk\n",
       "Invalid input file, in.txt, line 1: 3 words where a pairs file has 'transaction item'.\n"},
      {InputFormat::kPairs, ItemOrder::kAuto, "T1\tmilk\nT2\n",
       "Invalid input file, in.txt, line 2: 1 field where a pairs file has "
       "'transaction<TAB>item'.\n"},
      {InputFormat::kPairs, ItemOrder::kAuto, "T1,milk\nT2,\"\"\n",
       "Invalid input file, in.txt, line 2: an empty field where a pairs file has "
       "'transaction,item'.\n"},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.text);
    auto run = runCaptured([&] {
      ConvertOptions options;
      options.format = c.format;
      options.order = c.order;
      convertFile("in.txt", "out.txt", "map.txt", options);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(run.out, c.line) << c.text;
    EXPECT_FALSE(testing::fileExists("out.txt")) << c.text;
  }
}

}  // namespace
}  // namespace varnel::convert
