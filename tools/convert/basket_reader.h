// Reads a basket file a line at a time: each line's items are words, separated by blanks (or, in
// the comma format, by commas with blanks allowed around them). In the header format, lines
// that start with '@' (header lines; "@ITEM=ID=NAME" names an item) or '#' (comments) are no
// baskets; in the pairs format every line is "transaction item".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel::convert {

// Bytes read from the file at a time.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// How much of a word an error line quotes.
inline constexpr std::size_t kQuotedWordBytes = 32;

enum class InputFormat {
  kBlank,   // one basket a line, items separated by blanks
  kComma,   // one basket a line, items separated by commas
  kHeader,  // as kBlank; '@' header and '#' comment lines skipped, "@ITEM=ID=NAME" names ID
  kPairs,   // "transaction item" a line, in any order
};

// The format named by an option value; false for another name.
bool formatNamed(const std::string& name, InputFormat& format);
// The formats' names, for usage and error lines: "blank, comma, header, pairs".
const char* formatNames();

// Streams the lines of an open file through a fixed-size buffer: memory does not depend on the
// size of the file, only on its longest line.
class BasketReader {
 public:
  // path names the file in error lines. The reader does not own file.
  // REQUIRES: chunkBytes >= 1 (tests use tiny chunks to split words across reads).
  BasketReader(std::FILE* file, std::string path, InputFormat format,
               std::size_t chunkBytes = kReadChunk);

  // Reads the next basket's words into words (valid until the next call), in file order: the
  // items of a line, or a pairs line's transaction and item. Returns false at the end of the
  // file. A last line without a line end still counts; a blank line is an empty basket (skipped
  // in the pairs format). Ends the run (throws Failure) in the comma format at an empty item (a
  // leading, trailing or doubled comma) and in the pairs format at a line of other than two
  // words, naming the line.
  bool next(std::vector<std::string_view>& words);

  // 1-based number of the line that the latest successful next() returned.
  long long line() const { return line_; }
  // Header format: the names that "@ITEM=ID=NAME" lines gave, by ID (the last one for an ID).
  const std::unordered_map<std::string, std::string>& itemNames() const { return itemNames_; }
  // The first line (0: none) that starts with '@' or '#' outside the header format, where it is
  // a basket.
  long long firstHeaderLikeLine() const { return headerLike_; }

 private:
  // The next line without its line end; false at the end of the file.
  bool nextLine(std::string_view& text);
  bool refill();
  [[noreturn]] void failLine(const std::string& reason) const;

  std::FILE* file_;
  std::string path_;
  InputFormat format_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  // No regular file: a read takes what is there, without waiting to fill the buffer.
  bool partialReads_ = false;
  std::string carried_;  // a line that runs across reads
  long long line_ = 0;
  long long headerLike_ = 0;
  std::unordered_map<std::string, std::string> itemNames_;
};

}  // namespace varnel::convert
