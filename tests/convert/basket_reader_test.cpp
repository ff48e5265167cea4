// Reading baskets: line structure, words split across reads, each format's lines, and the lines
// each format refuses.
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

class BasketReaderTest : public testing::TempDirTest {
 protected:
  // Reads every basket of text with the given chunk size; lines gets the line number of each.
  testing::GuardedRun readAll(const std::string& text, std::size_t chunk, Baskets& baskets,
                              std::vector<long long>* lines = nullptr,
                              InputFormat format = InputFormat::kBlank) {
    testing::writeFile("in.dat", text);
    baskets.clear();
    return testing::runCaptured([&] {
      std::FILE* file = std::fopen("in.dat", "rb");
      if (file == nullptr) return 2;
      BasketReader reader(file, "in.dat", format, chunk);
      std::vector<std::string_view> words;
      try {
        while (reader.next(words)) {
          baskets.emplace_back(words.begin(), words.end());
          if (lines != nullptr) lines->push_back(reader.line());
        }
        names_ = reader.itemNames();
      } catch (...) {
        std::fclose(file);
        throw;
      }
      std::fclose(file);
      return 0;
    });
  }
  std::unordered_map<std::string, std::string> names_;
};

TEST_F(BasketReaderTest, LinesAreBasketsOfWords) {
  struct Case {
    const char* name;
    std::string text;
    Baskets expected;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"one basket", "3 0 7\n", {{"3", "0", "7"}}},
      {"no final line end", "1 2\n3", {{"1", "2"}, {"3"}}},
      {"blank lines are empty baskets", "\n1\n\n\n2\n", {{}, {"1"}, {}, {}, {"2"}}},
      {"white space only is blank", " \t \n5\n", {{}, {"5"}}},
      {"CRLF line ends", "1 2\r\n\r\n3\r\n", {{"1", "2"}, {}, {"3"}}},
      {"runs of white space", "  10\t\t20 \v 30\f\n", {{"10", "20", "30"}}},
      {"words of any kind",
       "milk bread -4 007 1,5 @x\n",
       {{"milk", "bread", "-4", "007", "1,5", "@x"}}},
      {"order and repeats kept", "9 1 9 1\n", {{"9", "1", "9", "1"}}},
  };
  for (const Case& c : cases) {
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
      {"comma blank line", InputFormat::kComma, "5\n\n6,6\r\n", {{"5"}, {}, {"6", "6"}}, {1, 2, 3}},
      {"headers skipped",
       InputFormat::kHeader,
       "@CONVERTED\n@ITEM=1=milk\n1 2\n# note 3\n4\n",
       {{"1", "2"}, {"4"}},
       {3, 5}},
      {"header at the end", InputFormat::kHeader, "1\n# the end", {{"1"}}, {1}},
      {"only headers", InputFormat::kHeader, "@A\n#B\n", {}, {}},
      {"blank line kept", InputFormat::kHeader, "\n#c\n2\n", {{}, {"2"}}, {1, 3}},
      {"pairs, blank lines skipped",
       InputFormat::kPairs,
       "T1 milk\n\nT2 eggs\n",
       {{"T1", "milk"}, {"T2", "eggs"}},
       {1, 3}},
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
  auto run = readAll("@ITEM=1=whole milk\r\n@ITEM=2=a=b\n@ITEM=bad\n@ITEM=1=milk\n1 2\n", 3,
                     baskets, nullptr, InputFormat::kHeader);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(names_, (std::unordered_map<std::string, std::string>{{"1", "milk"}, {"2", "a=b"}}));
}

TEST_F(BasketReaderTest, LinesAFormatCannotReadNameTheirLine) {
  const std::string prefix = "Invalid input file, in.dat, line ";
  struct Case {
    InputFormat format;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {InputFormat::kComma, "1,,2\n", "1: an empty item before a comma.\n"},
      {InputFormat::kComma, "2\n,1\n", "2: an empty item before a comma.\n"},
      {InputFormat::kComma, "1,2,\n", "1: the line ends with a comma.\n"},
      {InputFormat::kComma, "1,2, ", "1: the line ends with a comma.\n"},
      {InputFormat::kPairs, "1 5\n1 6 7\n",
       "2: 3 words where a pairs file has 'transaction item'.\n"},
      {InputFormat::kPairs, "milk\n", "1: 1 word where a pairs file has 'transaction item'.\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      Baskets baskets;
      auto run = readAll(c.text, chunk, baskets, nullptr, c.format);
      EXPECT_EQ(run.status, 1) << c.text;
      EXPECT_EQ(run.out, prefix + c.line) << c.text << ", chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace varnel::convert
