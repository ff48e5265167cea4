// The transaction reader: what it accepts, and the one line each kind of bad file ends with.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::readFile;
using testing::runCaptured;
using testing::writeFile;

class ReaderTest : public testing::MinerTest {
 protected:
  // Reads count transactions of text (numItems items) and returns them, or the failure line.
  std::string readAll(const std::string& text, int count, int numItems = 10) {
    writeFile("data.txt", text);
    std::string read;
    auto run = runCaptured([&] {
      TransactionReader reader;
      if (!reader.open("data.txt", numItems, Repeats::kKeep)) failCantOpenDataFile("data.txt");
      std::vector<int> items;
      for (int t = 0; t < count; ++t) {
        EXPECT_EQ(reader.index(), t);
        const int length = reader.next(items);
        EXPECT_EQ(length, static_cast<int>(items.size()));
        read += "[";
        for (int item : items) read += " " + std::to_string(item);
        read += " ]";
      }
      return 0;
    });
    return run.status == 0 ? read : run.out;
  }
};

TEST_F(ReaderTest, AcceptsAnyWhiteSpaceSignsAndLeadingZeros) {
  EXPECT_EQ(readAll("2 3 4\n1\t\t9\r\n0\n\n  3 +5 007\v1\f", 4), "[ 3 4 ][ 9 ][ ][ 5 7 1 ]");
}

TEST_F(ReaderTest, ReadsTheLastNumberWithoutALineEnd) { EXPECT_EQ(readAll("1 9", 1), "[ 9 ]"); }

TEST_F(ReaderTest, LeavesEverythingAfterTheRangeUnread) {
  EXPECT_EQ(readAll("1 2\n1 3\nnonsense 77 -5", 2), "[ 2 ][ 3 ]");
}

TEST_F(ReaderTest, SkipChecksLikeNext) {
  writeFile("data.txt", "2 1 2\n1 x\n");
  auto run = runCaptured([] {
    TransactionReader reader;
    reader.open("data.txt", 5, Repeats::kKeep);
    EXPECT_EQ(reader.skip(), 2);
    reader.skip();
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 1: not a number.\n");
}

TEST_F(ReaderTest, SkipToPassesOverLikeSkipAndKeepsTheLongestLength) {
  writeFile("data.txt", "2 1 2\n4 0 1 2 3\n0\n1 4\n3 1 1 1\n  ");
  auto run = runCaptured([] {
    TransactionReader reader;
    reader.open("data.txt", 5, Repeats::kKeep);
    EXPECT_EQ(reader.maxLength(), 0);
    EXPECT_EQ(reader.skipTo(0), 0);
    EXPECT_EQ(reader.skipTo(1), 2);
    EXPECT_EQ(reader.skipTo(3), 4);
    EXPECT_EQ(reader.index(), 3);
    std::vector<int> items;
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.next(items), 1);
    EXPECT_EQ(items, std::vector<int>{4});
    EXPECT_EQ(reader.skipTo(5), 4);
    EXPECT_TRUE(reader.atEnd());
    reader.skipTo(6);
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 5: ends early.\n");
}

TEST_F(ReaderTest, NumbersOfEveryDigitCountAndEveryBlankAfterThem) {
  // Numbers are read a word at a time: every digit count up to past a word, each digit value in
  // every place, leading zeros, and each white space byte after them.
  const char* const numbers[] = {"0",        "7",         "10",        "99",       "305",
                                 "4096",     "16469",     "123456",    "9876543",  "0000001",
                                 "1234567",  "10000000",  "99999999",  "87654321", "123456789",
                                 "00000000", "000000000", "2147483646"};
  const char blanks[] = {' ', '\t', '\n', '\v', '\f', '\r'};
  std::string text;
  std::string expected;
  int count = 0;
  for (const char* number : numbers) {
    for (char blank : blanks) {
      text += std::string("1 ") + number + blank;
      expected += "[ " + std::to_string(std::stoll(number)) + " ]";
      ++count;
    }
  }
  text += "2 5 42";  // the last number at the very end of the file
  expected += "[ 5 42 ]";
  EXPECT_EQ(readAll(text, count + 1, 2147483647), expected);
}

TEST_F(ReaderTest, DigitsFollowedByAByteNextToADigitOrABlankAreNoNumber) {
  // '/' and ':' lie on either side of the digits, 0x08, 0x0e, 0x1f and '!' on either side of the
  // blanks; bytes from 0xfa carry when 6 is added to them, and 0x80 apart from a digit or a blank
  // (0xb0, 0x89, 0xa0) is the same byte but for its sign.
  using namespace std::string_literals;
  for (const std::string& text :
       {"1 12/\n"s, "1 12:\n"s, "1 3\xfa\n"s, "1 3\xff\n"s, "1 45\x80\n"s, "1 1234567\xf9\n"s,
        "1 9\0\n"s, "1 12\x08\n"s, "1 12\x0e\n"s, "1 12\x1f\n"s, "1 12!\n"s, "1 1\xb0\n"s,
        "1 12\x89\n"s, "1 12\xa0\n"s, "1 \xb0\n"s}) {
    EXPECT_EQ(readAll(text, 1), "Invalid data file, data.txt, transaction 0: not a number.\n")
        << text;
  }
}

TEST_F(ReaderTest, NumbersAcrossBufferBoundaries) {
  // Long enough to need several buffers; the numbers fall on every possible boundary offset.
  std::string text;
  std::string expected;
  int count = 0;
  while (text.size() < (3u << 20)) {
    const int item = count % 10;
    text += "1 " + std::string(count % 7, '0') + std::to_string(item) + "\n";
    expected += "[ " + std::to_string(item) + " ]";
    ++count;
  }
  EXPECT_EQ(readAll(text, count), expected);
}

// Items are read by one of two loops, chosen by the item range: up to 10,000 items every item
// has at most four digits, more take up to seven from one word; a number with more digits, or
// with leading zeros past those, is read on its own. Generated files with numbers of every digit
// count, runs of blanks across blocks and transactions across buffers are read by each loop
// (next, and readCounting as the first pass reads) as they were written, and an item one past
// the range ends the run at its transaction.
TEST_F(ReaderTest, EachItemLoopReadsWhatWasWritten) {
  for (const int numItems : {10, 1000, 10000, 10001, 16470, 1000000}) {
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t bound) {
      state = state * 1103515245u + 12345u;
      return (state >> 8) % bound;
    };
    const auto bound = static_cast<std::uint32_t>(numItems);
    std::string text;
    std::string expected;
    std::vector<int> counts(bound, 0);
    int transactions = 0;
    while (text.size() < (300u << 10)) {
      const auto length = static_cast<int>(next(std::min(bound, 40u)));
      text += std::to_string(length);
      expected += "[";
      for (int k = 0; k < length; ++k) {
        text += next(8) == 0 ? std::string(next(70) + 1, next(2) == 0 ? ' ' : '\n') : " ";
        if (next(6) == 0) text += std::string(next(6), '0');
        // Small items mostly, every digit count of the range now and then.
        const std::uint32_t item = next(3) == 0 ? next(bound) : next(std::min(bound, 100u));
        text += std::to_string(item);
        expected += " " + std::to_string(item);
        ++counts[item];
      }
      text += "\n";
      expected += " ]";
      ++transactions;
    }
    EXPECT_EQ(readAll(text, transactions, numItems), expected) << numItems;

    std::vector<int> counted(counts.size(), 0);
    auto run = runCaptured([&] {
      TransactionReader reader;
      reader.open("data.txt", numItems, Repeats::kKeep);
      std::vector<int> items(40);
      for (int t = 0; t < transactions; ++t) reader.readCounting(items.data(), counted.data());
      EXPECT_TRUE(reader.atEnd());
      return 0;
    });
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(counted, counts) << numItems;

    const std::string past = std::to_string(numItems);
    EXPECT_EQ(readAll(text + "3 0 " + past + " 1\n", transactions + 1, numItems),
              "Invalid data file, data.txt, transaction " + std::to_string(transactions) +
                  ": item " + past + " is out of range.\n")
        << numItems;
  }
}

TEST_F(ReaderTest, ReadSomeStopsWhereTheLongestTransactionNoLongerFits) {
  writeFile("data.txt", "2 1 2\n3 0 1 3\n1 2\n4 3 2 1 0\n0\n2 3 3\n");
  auto run = runCaptured([] {
    TransactionReader reader;
    reader.open("data.txt", 4, Repeats::kKeep);
    std::vector<int> items(10, -1);
    std::vector<int> counts(4, 0);
    std::vector<int> lengths(6, -1);
    std::size_t used = 0;
    // Room for 4 more items after each of the first four transactions, not after the fourth.
    EXPECT_EQ(reader.readSome(6, items.data(), items.size(), used, counts.data(), lengths.data()),
              4);
    EXPECT_EQ(used, 10u);
    EXPECT_EQ(items, (std::vector<int>{1, 2, 0, 1, 3, 2, 3, 2, 1, 0}));
    EXPECT_EQ(lengths, (std::vector<int>{2, 3, 1, 4, -1, -1}));
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 3, 2}));
    // Then count stops it, and without counts nothing is counted.
    used = 0;
    EXPECT_EQ(reader.readSome(1, items.data(), items.size(), used, nullptr, lengths.data()), 1);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(reader.readSome(1, items.data(), items.size(), used, nullptr, lengths.data()), 1);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(lengths[0], 2);
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 3, 2}));
    EXPECT_EQ(reader.index(), 6);
    reader.readSome(1, items.data(), items.size(), used, nullptr, lengths.data());
    ADD_FAILURE() << "read past the end";
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Invalid data file, data.txt, transaction 6: ends early.\n");
}

TEST_F(ReaderTest, BadFilesEndWithOneLine) {
  struct Case {
    const char* text;
    int count;
    const char* line;
  };
  const Case cases[] = {
      {"", 1, "Invalid data file, data.txt, transaction 0: ends early.\n"},
      {"1 2\n", 2, "Invalid data file, data.txt, transaction 1: ends early.\n"},
      {"1 2\n3 1 2", 2, "Invalid data file, data.txt, transaction 1: ends early.\n"},
      {"1 2\n2 12abc 3\n", 2, "Invalid data file, data.txt, transaction 1: not a number.\n"},
      {"x\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 -\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 +\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 +-3\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 3.0\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 2147483648\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"1 99999999999999999999999\n", 1,
       "Invalid data file, data.txt, transaction 0: not a number.\n"},
      {"-1\n", 1, "Invalid data file, data.txt, transaction 0: length -1 is out of range.\n"},
      {"11 0 1 2 3 4 5 6 7 8 9 0\n", 1,
       "Invalid data file, data.txt, transaction 0: length 11 is out of range.\n"},
      {"0\n2147483647\n", 2,
       "Invalid data file, data.txt, transaction 1: length 2147483647 is out of range.\n"},
      {"2 1 10\n", 1, "Invalid data file, data.txt, transaction 0: item 10 is out of range.\n"},
      {"1 -1\n", 1, "Invalid data file, data.txt, transaction 0: item -1 is out of range.\n"},
      {"1 -2147483648\n", 1,
       "Invalid data file, data.txt, transaction 0: item -2147483648 is out of range.\n"},
      // Nine digits and more, the value read whole.
      {"1 999999999\n", 1,
       "Invalid data file, data.txt, transaction 0: item 999999999 is out of range.\n"},
      {"1 1000000000\n", 1,
       "Invalid data file, data.txt, transaction 0: item 1000000000 is out of range.\n"},
      {"1 2147483647\n", 1,
       "Invalid data file, data.txt, transaction 0: item 2147483647 is out of range.\n"},
      {"1 00000000000012\n", 1,
       "Invalid data file, data.txt, transaction 0: item 12 is out of range.\n"},
      {"1 12\x01\n", 1, "Invalid data file, data.txt, transaction 0: not a number.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.text, c.count), c.line) << c.text;
}

TEST_F(ReaderTest, LengthMayEqualTheNumberOfItems) {
  EXPECT_EQ(readAll("3 0 1 2\n", 1, 3), "[ 0 1 2 ]");
}

// A transaction is a set with sound results: every way of reading drops an item listed again
// (the first occurrence stays in place), the lengths and maxLength count what is kept, and every
// item as written is still checked.
TEST_F(ReaderTest, RepeatsAreDroppedByEveryRead) {
  writeFile("data.txt", "4 3 1 3 3\n2 2 2\n5 0 1 0 2 1\n1 4\n");
  auto run = runCaptured([] {
    TransactionReader reader;
    reader.open("data.txt", 5, Repeats::kDrop);
    std::vector<int> items;
    EXPECT_EQ(reader.next(items), 2);
    EXPECT_EQ(items, (std::vector<int>{3, 1}));
    std::vector<int> room(5, -1);
    std::vector<int> counts(5, 0);
    EXPECT_EQ(reader.readCounting(room.data(), counts.data()), 1);
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 0, 0}));
    std::vector<int> many(20, -1);
    std::vector<int> lengths(2, -1);
    std::size_t used = 0;
    EXPECT_EQ(reader.readSome(2, many.data(), many.size(), used, counts.data(), lengths.data()), 2);
    EXPECT_EQ(lengths, (std::vector<int>{3, 1}));
    EXPECT_EQ(used, 4u);
    EXPECT_EQ(std::vector<int>(many.begin(), many.begin() + 4), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 0, 1}));
    EXPECT_EQ(reader.maxLength(), 3);
    return 0;
  });
  EXPECT_EQ(run.status, 0) << run.out;

  // Passing over transactions counts the kept lengths too, and keeping repeats counts them all.
  for (const Repeats repeats : {Repeats::kDrop, Repeats::kKeep}) {
    TransactionReader reader;
    reader.open("data.txt", 5, repeats);
    EXPECT_EQ(reader.skipTo(4), repeats == Repeats::kDrop ? 3 : 5);
  }

  writeFile("data.txt", "3 1 1 9\n");
  auto bad = runCaptured([] {
    TransactionReader reader;
    reader.open("data.txt", 5, Repeats::kDrop);
    reader.skip();
    return 0;
  });
  EXPECT_EQ(bad.out, "Invalid data file, data.txt, transaction 0: item 9 is out of range.\n");
}

TEST_F(ReaderTest, MissingFileIsNotOpened) {
  TransactionReader reader;
  EXPECT_FALSE(reader.open("missing.txt", 3));
  EXPECT_EQ(reader.index(), 0);
}

// What takes the data file's place after the run's checks is looked at once opened: a FIFO
// without a writer is neither waited on nor read, a directory not read.
TEST_F(ReaderTest, OnlyARegularFileIsRead) {
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  ASSERT_EQ(mkdir("folder", 0755), 0);
  for (const auto& [path, line] :
       {std::pair{"pipe", "Can't open data file, pipe: is not a regular file.\n"},
        std::pair{"folder", "Can't open data file, folder: is a directory.\n"}}) {
    auto run = runCaptured([path = path] {
      TransactionReader reader;
      reader.open(path, 3);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_EQ(run.out, line);
  }
}

// A length far beyond what the file holds ends as a file that ends early, with the vector grown
// by the items read only (a reservation of the length would be 8 GB).
TEST_F(ReaderTest, AVectorGrowsByWhatIsRead) {
  const std::string many = [] {
    std::string text = "20000";
    for (int k = 0; k < 20000; ++k) text += " " + std::to_string(k % 7);
    return text + "\n";
  }();
  EXPECT_EQ(readAll("2000000000 1 2\n", 1, INT32_MAX),
            "Invalid data file, data.txt, transaction 0: ends early.\n");
  const std::string read = readAll(many + "1 5\n", 2, 20000);
  EXPECT_EQ(std::count(read.begin(), read.end(), ' '), 20000 + 1 + 2) << "every item, then [ 5 ]";
  EXPECT_EQ(read.substr(read.size() - 6), "][ 5 ]");
}

}  // namespace
}  // namespace varnel
