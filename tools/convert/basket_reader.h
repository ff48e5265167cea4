// Reads a one-basket-per-line file: each line is one basket, its items non-negative decimal
// integers no larger than 2^31 - 1 separated by blanks (or, in the comma format, by commas with
// blanks allowed around them); a blank line is an empty basket. In the header format, lines that
// start with '@' (header lines) or '#' (comments) are no baskets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace varnel::convert {

// Largest item identifier accepted: identifiers must fit a 32-bit signed int.
inline constexpr std::uint32_t kMaxItemId = 2147483647u;
// Bytes read from the file at a time.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// How much of a bad token an error line quotes.
inline constexpr std::size_t kQuotedTokenBytes = 32;

enum class LineFormat { kBlank, kComma, kHeader };

// Streams the baskets of an open file, one line at a time, through a fixed-size buffer: memory
// does not depend on the size of the file, only on the longest line's item count.
class BasketReader {
 public:
  // path names the file in error lines. The reader does not own file.
  // REQUIRES: chunkBytes >= 1 (tests use tiny chunks to split tokens across reads).
  BasketReader(std::FILE* file, std::string path, std::size_t chunkBytes = kReadChunk,
               LineFormat format = LineFormat::kBlank);

  // Reads the next line into items (replacing its contents, in file order). Returns false, with
  // items empty, at the end of the file. A last line without a line end still counts; an empty
  // file has no lines. Ends the run (throws Failure) at a negative or non-numeric token or an
  // identifier above kMaxItemId, naming the line; in the comma format also at items that no comma
  // separates, an empty item and a line that ends with a comma.
  bool next(std::vector<std::uint32_t>& items);

  // 1-based number of the line that the latest successful next() returned.
  long long line() const { return line_; }

 private:
  // Reads the next chunk; false at the end of the file. Keeps the quotable start of a token that
  // runs across the chunk boundary.
  bool refill();
  void startToken();
  // Appends the finished token's identifier to items, or ends the run if it is not one.
  void endToken(std::vector<std::uint32_t>& items);
  [[noreturn]] void failToken(const char* reason) const;
  [[noreturn]] void failLine(const char* reason) const;
  // In the comma format: the separator state at a token's start, at a comma and at a line's end.
  void checkTokenStart();
  void takeComma(std::vector<std::uint32_t>& items);
  void endLine(std::vector<std::uint32_t>& items);

  std::FILE* file_;
  std::string path_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  long long line_ = 0;
  LineFormat format_;
  bool lineStart_ = true;    // nothing of the current line read yet
  bool skipLine_ = false;    // inside a header or comment line
  bool afterItem_ = false;   // comma format: an item ended and no comma followed yet
  bool afterComma_ = false;  // comma format: a comma and no item after it yet

  // State of the token being read; it may span several chunks.
  bool inToken_ = false;
  std::size_t tokenStart_ = 0;    // where it starts in buffer_ (0 once it spans a refill)
  std::string carried_;           // its quotable start from earlier chunks
  std::size_t carriedBytes_ = 0;  // its length in earlier chunks
  bool negative_ = false;         // it starts with a minus sign
  bool notNumber_ = false;        // it holds a byte that no identifier can hold
  bool hasDigit_ = false;
  bool tooLarge_ = false;    // its digits exceed kMaxItemId
  std::uint32_t value_ = 0;  // its digits so far, while not tooLarge_
};

}  // namespace varnel::convert
