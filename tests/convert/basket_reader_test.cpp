// Reading baskets: line structure, tokens split across reads, and every rejected token with the
// line it names.
#include "basket_reader.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "varnel.h"

namespace varnel::convert {
namespace {

using Baskets = std::vector<std::vector<std::uint32_t>>;

// Chunk sizes that put read boundaries inside tokens, at line ends and between them.
const std::size_t kChunkSizes[] = {1, 2, 3, 7, kReadChunk};

// Runs the reader under the guard, so that a rejected token comes back as a status and a line of
// text that the tests can compare.
class BasketReaderTest : public testing::TempDirTest {
 protected:
  // Reads every basket of text with the given chunk size; lines gets the line number of each.
  testing::GuardedRun readAll(const std::string& text, std::size_t chunk, Baskets& baskets,
                              std::vector<long long>* lines = nullptr,
                              LineFormat format = LineFormat::kBlank) {
    testing::writeFile("in.dat", text);
    // Clears what an earlier call left, so that the baskets are those of this text alone. The list
    // behind lines is not cleared and has to come in empty.
    baskets.clear();
    return testing::runCaptured([&] {
      std::FILE* file = std::fopen("in.dat", "rb");
      // Status 2 keeps a file that could not be opened apart from a rejected token, which the
      // tests expect as status 1.
      if (file == nullptr) return 2;
      BasketReader reader(file, "in.dat", chunk, format);
      std::vector<std::uint32_t> items;
      try {
        while (reader.next(items)) {
          baskets.push_back(items);
          // Asked right after next, the line number belongs to the basket just stored.
          if (lines != nullptr) lines->push_back(reader.line());
        }
      } catch (...) {
        // Closes the file before passing the failure on, since the normal close below is then
        // skipped.
        std::fclose(file);
        throw;
      }
      std::fclose(file);
      return 0;
    });
  }
};

TEST_F(BasketReaderTest, LinesAreBaskets) {
  struct Case {
    const char* name;
    std::string text;
    Baskets expected;
  };
  // A line end closes a basket and does not open another: "3 0 7\n" is one basket, not two. Text
  // after the last line end still counts as one, as the 3 in "1 2\n3" does. 2147483647 is the
  // largest identifier accepted; the next number up is among the bad tokens below.
  const Case cases[] = {
      {"empty file", "", {}},
      {"one basket", "3 0 7\n", {{3, 0, 7}}},
      {"no final line end", "1 2\n3", {{1, 2}, {3}}},
      {"blank lines are empty baskets", "\n1\n\n\n2\n", {{}, {1}, {}, {}, {2}}},
      {"white space only is blank", " \t \n5\n", {{}, {5}}},
      {"trailing blank per line", "1 2 \n3 \n", {{1, 2}, {3}}},
      {"CRLF line ends", "1 2\r\n\r\n3\r\n", {{1, 2}, {}, {3}}},
      {"runs of white space", "  10\t\t20 \v 30\f\n", {{10, 20, 30}}},
      {"leading zeros", "007 0 00\n", {{7, 0, 0}}},
      {"largest identifier", "2147483647 0\n", {{2147483647u, 0}}},
      {"order and repeats kept", "9 1 9 1\n", {{9, 1, 9, 1}}},
  };
  for (const Case& c : cases) {
    // The result must not depend on where a read ends. With chunk size 1 even the two characters
    // of a CRLF arrive in separate reads, and 2147483647 is put together from ten.
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(c.text, chunk, baskets);
      ASSERT_EQ(run.status, 0) << c.name << ", chunk " << chunk << ": " << run.out;
      EXPECT_EQ(baskets, c.expected) << c.name << ", chunk " << chunk;
    }
  }
}

// Blank lines are baskets too and take a number, so the four lines give 1 to 4, the last without a
// line end. Chunk size 2 cuts the text into "1\n", "\n2" and "\n3", which puts two of the line
// ends at the start of a read.
TEST_F(BasketReaderTest, LineNumbersCountBlankLines) {
  Baskets baskets;
  std::vector<long long> lines;
  auto run = readAll("1\n\n2\n3", 2, baskets, &lines);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines, (std::vector<long long>{1, 2, 3, 4}));
}

TEST_F(BasketReaderTest, BadTokensNameTheirLine) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::string prefix = "Invalid input file, in.dat, line ";
  // Longer than the part of a token that a message shows: of the 40 letters, 32 are expected,
  // followed by three dots.
  const std::string longWord(40, 'a');
  // A minus sign followed by digits alone is reported as negative, even for -0, while 5-3, a lone
  // minus and --5 are no numbers. A comma in the token, or @ or # at its start, adds a hint at the
  // format to use. The 26 digits show that a value too big for the integer type is refused and
  // does not wrap round. In the row with unprintable bytes the question marks are escaped because
  // two of them before a quote would form a trigraph.
  const Case cases[] = {
      {"1 2\n3 -4\n", "2: '-4' is negative.\n"},
      {"-0\n", "1: '-0' is negative.\n"},
      {"1\n\n\nabc 2\n", "4: 'abc' is not a number.\n"},
      {"4abc\n", "1: '4abc' is not a number.\n"},
      {"5-3\n", "1: '5-3' is not a number.\n"},
      {"-\n", "1: '-' is not a number.\n"},
      {"--5\n", "1: '--5' is not a number.\n"},
      {"+5\n", "1: '+5' is not a number.\n"},
      {"1.5\n", "1: '1.5' is not a number.\n"},
      {"1,2\n", "1: '1,2' is not a number (items separated by commas: --format comma).\n"},
      {"@ITEM=1\n", "1: '@ITEM=1' is not a number (a header or comment line: --format header).\n"},
      {"# 1 2\n", "1: '#' is not a number (a header or comment line: --format header).\n"},
      {"2147483648\n", "1: '2147483648' is above 2147483647.\n"},
      {"1\n99999999999999999999999999", "2: '99999999999999999999999999' is above 2147483647.\n"},
      {longWord + "\n", "1: '" + std::string(32, 'a') + "...' is not a number.\n"},
      {"7 x\x01\xff\n", "1: 'x\?\?' is not a number.\n"},
      {"1 2\n3 4 z", "2: 'z' is not a number.\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(c.text, chunk, baskets);
      EXPECT_EQ(run.status, 1) << c.text;
      // The whole output is compared, so the message must be the same for each chunk size, even
      // when the token was split.
      EXPECT_EQ(run.out, prefix + c.line) << "chunk " << chunk;
    }
  }
}

// The comma and header formats, with the same chunk sizes: a header line or a separator state
// that spans a read must come out as in one read.
TEST_F(BasketReaderTest, OtherFormatsReadTheirLines) {
  struct Case {
    const char* name;
    LineFormat format;
    std::string text;
    Baskets expected;
    std::vector<long long> lines;
  };
  const Case cases[] = {
      {"commas", LineFormat::kComma, "3,0,7\n1, 2 ,3\n", {{3, 0, 7}, {1, 2, 3}}, {1, 2}},
      {"comma blank line", LineFormat::kComma, "5\n\n6,6\r\n", {{5}, {}, {6, 6}}, {1, 2, 3}},
      {"headers skipped",
       LineFormat::kHeader,
       "@CONVERTED\n@ITEM=1=milk\n1 2\n# note 3\n4\n",
       {{1, 2}, {4}},
       {3, 5}},
      {"header at the end", LineFormat::kHeader, "1\n# the end", {{1}}, {1}},
      {"only headers", LineFormat::kHeader, "@A\n#B\n", {}, {}},
      {"blank line kept", LineFormat::kHeader, "\n#c\n2\n", {{}, {2}}, {1, 3}},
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

// In this format the reader has to remember, across reads, whether a comma or an item came last.
TEST_F(BasketReaderTest, CommaFormatRejectsWhatItCannotSeparate) {
  const std::string prefix = "Invalid input file, in.dat, line ";
  // A comma needs an item on both sides. "1,2, " shows that neither a trailing blank nor a missing
  // line end hides the open comma. A bad token is reported here without the hint at another
  // format.
  const std::pair<std::string, std::string> cases[] = {
      {"1,2\n3 4\n", "2: items must be separated by commas.\n"},
      {"1,,2\n", "1: an empty item before a comma.\n"},
      {",1\n", "1: an empty item before a comma.\n"},
      {"1,2,\n", "1: the line ends with a comma.\n"},
      {"1,2, ", "1: the line ends with a comma.\n"},
      {"1,x\n", "1: 'x' is not a number.\n"},
  };
  for (const auto& [text, line] : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(text, chunk, baskets, nullptr, LineFormat::kComma);
      EXPECT_EQ(run.status, 1) << text;
      EXPECT_EQ(run.out, prefix + line) << text << ", chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace varnel::convert
