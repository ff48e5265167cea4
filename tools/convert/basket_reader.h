// Reads a basket file a record at a time. In the blank and header formats a record is a line and
// its items are words separated by blanks; the header format also skips lines that start with '@'
// (header lines; "@ITEM=ID=NAME" names an item) or '#' (comments). The comma format is CSV as RFC
// 4180 has it: fields separated by commas, a field in double quotes may hold commas, line ends and
// doubled quotes, and a record ends at a line end outside quotes. In the pairs format every record
// is "transaction item", separated by a tab, a comma (CSV) or blanks, whichever the first line
// holds first in that order.
//
// Blank records (no word, or in CSV only empty fields) are no baskets: they are skipped and
// counted, as are empty fields in CSV. A UTF-8 byte order mark that starts the file is dropped.
// The reader is what every tool reads basket files with.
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
  kComma,   // one basket a CSV record, items its fields
  kHeader,  // as kBlank; '@' header and '#' comment lines skipped, "@ITEM=ID=NAME" names ID
  kPairs,   // "transaction item" a record, in any order
};

// The format named by an option value; false for another name.
bool formatNamed(const std::string& name, InputFormat& format);
// The formats' names, for usage and error lines: "blank, comma, header, pairs".
const char* formatNames();

// How a pairs file separates the transaction from the item, as its first line shows.
enum class PairSeparator { kUnknown, kTab, kComma, kBlanks };

// Streams the records of an open file through a fixed-size buffer: memory does not depend on the
// size of the file, only on its longest record.
class BasketReader {
 public:
  // path names the file in error lines. The reader does not own file. With skipHeader the first
  // record that is not blank is a header line, read and dropped.
  // REQUIRES: chunkBytes >= 1 (tests use tiny chunks to split words across reads).
  BasketReader(std::FILE* file, std::string path, InputFormat format, bool skipHeader = false,
               std::size_t chunkBytes = kReadChunk);

  // Reads the next basket's words into words (valid until the next call), in file order: the
  // items of a record, or a pairs record's transaction and item; never empty. Returns false at
  // the end of the file. A last line without a line end still counts. Ends the run (throws
  // Failure, naming the line) at a CSV field that breaks the quoting rules, and in the pairs
  // format at a record of other than two words or fields.
  bool next(std::vector<std::string_view>& words);

  // 1-based number of the line on which the record that the latest next() returned begins.
  long long line() const { return recordLine_; }
  // Header format: the names that "@ITEM=ID=NAME" lines gave, by ID (the last one for an ID).
  const std::unordered_map<std::string, std::string>& itemNames() const { return itemNames_; }
  // The first line (0: none) that starts with '@' or '#' outside the header format, where it is
  // a basket.
  long long firstHeaderLikeLine() const { return headerLike_; }
  // Blank records skipped so far, and empty CSV fields skipped in records that held an item.
  long long blankLines() const { return blankLines_; }
  long long emptyFields() const { return emptyFields_; }
  // Line ends inside quoted CSV fields, each read as one blank: a name is one line of text.
  long long quotedLineEnds() const { return quotedLineEnds_; }

 private:
  // The next line without its line end; false at the end of the file.
  bool nextLine(std::string_view& text);
  bool refill();
  // The fields of the CSV record that begins with text into words, reading more lines while a
  // quoted field is open; empty fields dropped. Returns the number of fields, empty ones counted.
  std::size_t readCsv(std::string_view text, std::vector<std::string_view>& words);
  // The record's words in the pairs format's separator; false for a blank record.
  bool readPair(std::string_view text, std::vector<std::string_view>& words);
  [[noreturn]] void failLine(long long line, const std::string& reason) const;

  std::FILE* file_;
  std::string path_;
  InputFormat format_;
  bool skipHeader_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  // No regular file: a read takes what is there, without waiting to fill the buffer.
  bool partialReads_ = false;
  std::string carried_;  // a line that runs across reads
  std::string record_;   // the unquoted fields of a CSV record, back to back
  std::vector<std::size_t> bounds_;
  long long line_ = 0;
  long long recordLine_ = 0;
  long long headerLike_ = 0;
  long long blankLines_ = 0;
  long long emptyFields_ = 0;
  long long quotedLineEnds_ = 0;
  PairSeparator separator_ = PairSeparator::kUnknown;
  std::unordered_map<std::string, std::string> itemNames_;
};

}  // namespace varnel::convert
