// Reading baskets: line structure, words split across reads, each format's records (CSV by the
// cases of RFC 4180), and the records each format refuses.
#include "basket_reader.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "varnel.h"

namespace varnel::convert {
namespace {

using Baskets = std::vector<std::vector<std::string>>;

// Chunk sizes that put read boundaries inside words, at line ends and between them.
const std::size_t kChunkSizes[] = {1, 2, 3, 7, kReadChunk};

// Tests hand their text to readAll, which stores it as in.dat and drains a BasketReader over it.
// Baskets and line numbers come back through the arguments, while the reader's names and counts
// land in the members below, so a test must look at those before its next readAll.
class BasketReaderTest : public testing::TempDirTest {
 protected:
  // Reads every basket of text with the given chunk size; lines gets the line number of each.
  testing::GuardedRun readAll(const std::string& text, std::size_t chunk, Baskets& baskets,
                              std::vector<long long>* lines = nullptr,
                              InputFormat format = InputFormat::kBlank, bool header = false) {
    testing::writeFile("in.dat", text);
    // Only baskets is emptied here; lines is appended to as it stands, so a caller that asks for
    // line numbers has to pass an empty vector for each read.
    baskets.clear();
    return testing::runCaptured([&] {
      std::FILE* file = std::fopen("in.dat", "rb");
      // A status of 2 keeps a file that would not open apart from the status 1 that the refusal
      // tests expect.
      if (file == nullptr) return 2;
      BasketReader reader(file, "in.dat", format, header, chunk);
      std::vector<std::string_view> words;
      try {
        while (reader.next(words)) {
          // The words are views, so their characters are copied into strings here, before the next
          // call to next() refills the same vector.
          baskets.emplace_back(words.begin(), words.end());
          if (lines != nullptr) lines->push_back(reader.line());
        }
        // These three are taken once next() has returned false, so the counts cover the whole
        // input. A read that throws skips them, and the members keep the values of an earlier read
        // or their initial ones.
        names_ = reader.itemNames();
        blank_ = reader.blankLines();
        empty_ = reader.emptyFields();
      } catch (...) {
        // The file is opened here and closed here on both paths. The exception is then passed on,
        // since runCaptured turns it into the status and text that the refusal tests compare.
        std::fclose(file);
        throw;
      }
      std::fclose(file);
      return 0;
    });
  }
  std::unordered_map<std::string, std::string> names_;
  long long blank_ = 0;
  long long empty_ = 0;
};

TEST_F(BasketReaderTest, LinesAreBasketsOfWords) {
  struct Case {
    const char* name;
    std::string text;
    Baskets expected;
  };
  // The carriage return counts as white space, so the middle line of the CRLF case is blank and
  // gives no basket. Words stay text: 007 keeps its zeros, and 1,5 is one word in this format.
  const Case cases[] = {
      {"empty file", "", {}},
      {"one basket", "3 0 7\n", {{"3", "0", "7"}}},
      {"no final line end", "1 2\n3", {{"1", "2"}, {"3"}}},
      {"blank lines are no baskets", "\n1\n\n\n2\n", {{"1"}, {"2"}}},
      {"white space only is blank", " \t \n5\n", {{"5"}}},
      {"CRLF line ends", "1 2\r\n\r\n3\r\n", {{"1", "2"}, {"3"}}},
      {"runs of white space", "  10\t\t20 \v 30\f\n", {{"10", "20", "30"}}},
      {"words of any kind",
       "milk bread -4 007 1,5 @x\n",
       {{"milk", "bread", "-4", "007", "1,5", "@x"}}},
      {"order and repeats kept", "9 1 9 1\n", {{"9", "1", "9", "1"}}},
  };
  for (const Case& c : cases) {
    // The result may not depend on where a read ends. In the CRLF case a chunk of 3 cuts the bytes
    // into "1 2", "\r\n\r", "\n3\r" and "\n", which parts two of the line ends from their carriage
    // returns.
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(c.text, chunk, baskets);
      ASSERT_EQ(run.status, 0) << c.name << ", chunk " << chunk << ": " << run.out;
      EXPECT_EQ(baskets, c.expected) << c.name << ", chunk " << chunk;
    }
  }
}

// The comma, header and pairs formats, with the same chunk sizes: a line that spans a read must
// come out as in one read.
TEST_F(BasketReaderTest, EachFormatReadsItsLines) {
  struct Case {
    const char* name;
    InputFormat format;
    std::string text;
    Baskets expected;
    std::vector<long long> lines;
  };
  const Case cases[] = {
      {"commas",
       InputFormat::kComma,
       "3,0,7\n1, 2 ,3\n",
       {{"3", "0", "7"}, {"1", "2", "3"}},
       {1, 2}},
      {"names with blanks",
       InputFormat::kComma,
       "whole milk, bread\n",
       {{"whole milk", "bread"}},
       {1}},
      {"comma blank line", InputFormat::kComma, "5\n\n6,6\r\n", {{"5"}, {"6", "6"}}, {1, 3}},
      {"headers skipped",
       InputFormat::kHeader,
       "@CONVERTED\n@ITEM=1=milk\n1 2\n# note 3\n4\n",
       {{"1", "2"}, {"4"}},
       {3, 5}},
      {"header at the end", InputFormat::kHeader, "1\n# the end", {{"1"}}, {1}},
      {"only headers", InputFormat::kHeader, "@A\n#B\n", {}, {}},
      {"blank line skipped", InputFormat::kHeader, "\n#c\n2\n", {{"2"}}, {3}},
      {"pairs, blank lines skipped",
       InputFormat::kPairs,
       "T1 milk\n\nT2 eggs\n",
       {{"T1", "milk"}, {"T2", "eggs"}},
       {1, 3}},
      // The first line chooses the separator: a tab before a comma before blanks.
      {"pairs, tab",
       InputFormat::kPairs,
       "T1\twhole milk\nT2\t1,5\n",
       {{"T1", "whole milk"}, {"T2", "1,5"}},
       {1, 2}},
      {"pairs, CSV",
       InputFormat::kPairs,
       "T1,\"a \"\"b\"\"\"\nT2,c d\n",
       {{"T1", "a \"b\""}, {"T2", "c d"}},
       {1, 2}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      std::vector<long long> lines;
      auto run = readAll(c.text, chunk, baskets, &lines, c.format);
      ASSERT_EQ(run.status, 0) << c.name << ", chunk " << chunk << ": " << run.out;
      EXPECT_EQ(baskets, c.expected) << c.name << ", chunk " << chunk;
      EXPECT_EQ(lines, c.lines) << c.name << ", chunk " << chunk;
    }
  }
}

TEST_F(BasketReaderTest, ItemLinesNameItems) {
  Baskets baskets;
  // The name starts after the second equals sign and may hold more of them, so item 2 is named
  // "a=b". A line without that second sign names nothing and is no failure, and the later of two
  // lines for item 1 wins. Chunks of 3 bytes split each of these lines over several reads.
  auto run = readAll("@ITEM=1=whole milk\r\n@ITEM=2=a=b\n@ITEM=bad\n@ITEM=1=milk\n1 2\n", 3,
                     baskets, nullptr, InputFormat::kHeader);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(names_, (std::unordered_map<std::string, std::string>{{"1", "milk"}, {"2", "a=b"}}));
}

// CSV as RFC 4180 has it, the cases of its section 2 and what a reader meets beyond them.
// Blanks around a field are dropped (no name starts or ends with one), inside quotes kept; empty
// fields are no items; a line end inside quotes reads as a blank, since a name is one line.
TEST_F(BasketReaderTest, CommaFormatReadsCsv) {
  struct Case {
    const char* name;
    std::string text;
    Baskets expected;
    std::vector<long long> lines;
    // The two counts do not overlap. The record ,a,,b,"" adds 3 to empty, whereas a record with
    // nothing but empty fields, such as two commas alone, adds 1 to blank and nothing to empty.
    long long blank, empty;
  };
  const Case cases[] = {
      {"records end at CRLF",
       "aaa,bbb,ccc\r\nzzz,yyy,xxx\r\n",
       {{"aaa", "bbb", "ccc"}, {"zzz", "yyy", "xxx"}},
       {1, 2},
       0,
       0},
      {"the last record without a line end",
       "aaa,bbb\r\nzzz,yyy",
       {{"aaa", "bbb"}, {"zzz", "yyy"}},
       {1, 2},
       0,
       0},
      {"LF line ends", "a,b\nc\n", {{"a", "b"}, {"c"}}, {1, 2}, 0, 0},
      {"quoted fields", "\"aaa\",\"bbb\",\"ccc\"\n", {{"aaa", "bbb", "ccc"}}, {1}, 0, 0},
      {"a comma inside quotes", "\"salt, iodized\",milk\n", {{"salt, iodized", "milk"}}, {1}, 0, 0},
      {"a line end inside quotes",
       "\"aaa\",\"b\r\nbb\",\"ccc\"\r\nzzz\r\n",
       {{"aaa", "b bb", "ccc"}, {"zzz"}},
       {1, 3},
       0,
       0},
      {"doubled quotes", "\"aaa\",\"b\"\"bb\",\"\"\"\"\n", {{"aaa", "b\"bb", "\""}}, {1}, 0, 0},
      {"blanks around fields dropped, inside quotes kept",
       "  whole milk , \" eggs \" ,x\n",
       {{"whole milk", " eggs ", "x"}},
       {1},
       0,
       0},
      {"UTF-8 kept", "café,\"crème brûlée\"\n", {{"café", "crème brûlée"}}, {1}, 0, 0},
      {"empty fields skipped", ",a,,b,\"\"\n", {{"a", "b"}}, {1}, 0, 3},
      {"blank records skipped", "\n,,\n \"\" \na\n\r\n", {{"a"}}, {4}, 4, 0},
      {"a byte order mark is no part of the first item",
       "\xEF\xBB\xBF\"milk\",bread\n",
       {{"milk", "bread"}},
       {1},
       0,
       0},
      {"a quoted field over three lines", "\"1\n2\n3\"\nx\n", {{"1 2 3"}, {"x"}}, {1, 4}, 0, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      std::vector<long long> lines;
      auto run = readAll(c.text, chunk, baskets, &lines, InputFormat::kComma);
      ASSERT_EQ(run.status, 0) << c.name << ", chunk " << chunk << ": " << run.out;
      EXPECT_EQ(baskets, c.expected) << c.name << ", chunk " << chunk;
      EXPECT_EQ(lines, c.lines) << c.name << ", chunk " << chunk;
      // The counts are compared for each chunk size too, as a field or record cut by a read must
      // not be counted twice.
      EXPECT_EQ(blank_, c.blank) << c.name;
      EXPECT_EQ(empty_, c.empty) << c.name;
    }
  }
}

// A header line is the first record that is not blank, whatever it holds: a quoted header over
// two lines goes whole.
TEST_F(BasketReaderTest, AHeaderLineIsSkipped) {
  // Each header would pass as an ordinary record of its format, "tid item" even as a valid pair,
  // so a header that was not skipped would show up as an extra basket. In the comma case a blank
  // line comes first and must not be taken for the header.
  const std::pair<InputFormat, std::string> cases[] = {
      {InputFormat::kComma, "\n\"basket\nitems\",x\na,b\n"},
      {InputFormat::kBlank, "items\na b\n"},
      {InputFormat::kPairs, "tid item\na b\n"},
  };
  for (const auto& [format, text] : cases) {
    Baskets baskets;
    auto run = readAll(text, 3, baskets, nullptr, format, true);
    ASSERT_EQ(run.status, 0) << text << run.out;
    EXPECT_EQ(baskets, (Baskets{{"a", "b"}})) << text;
  }
}

TEST_F(BasketReaderTest, LinesAFormatCannotReadNameTheirLine) {
  const std::string prefix = "Invalid input file, in.dat, line ";
  struct Case {
    InputFormat format;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {InputFormat::kComma, "a,b\"c\n",
       "1: a quote inside a field that does not start with one.\n"},
      {InputFormat::kComma, "a\n\"b\"c,d\n", "2: text after the closing quote of a field.\n"},
      {InputFormat::kComma, "a\n\"b\" \"c\"\n", "2: text after the closing quote of a field.\n"},
      {InputFormat::kComma, "a\n\"b,\nc\nd\n", "2: a quoted field that never closes.\n"},
      {InputFormat::kComma, "\"a\nb\",c\"\n",
       "2: a quote inside a field that does not start with one.\n"},
      {InputFormat::kPairs, "1 5\n1 6 7\n",
       "2: 3 words where a pairs file has 'transaction item'.\n"},
      {InputFormat::kPairs, "milk\n", "1: 1 word where a pairs file has 'transaction item'.\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(c.text, chunk, baskets, nullptr, c.format);
      EXPECT_EQ(run.status, 1) << c.text;
      // The whole output is compared, so a refusal prints this one line and nothing else, with the
      // same line number for every chunk size. Baskets read before the bad line are not checked.
      EXPECT_EQ(run.out, prefix + c.line) << c.text << ", chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace varnel::convert
