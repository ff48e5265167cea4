/*
 * Turns a file's bytes into records of words in layers. refill loads a chunk, nextLine cuts a line
 * out of it or joins one that spans chunks, and next filters the lines and hands them to
 * splitBlanks, readCsv or readPair. The words are views, not copies: they point into the read
 * buffer, the carried line or the CSV record text, so a later read can overwrite them. Malformed
 * records end in failLine, which does not return.
 */
#include "basket_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "convert_failure.h"

namespace varnel::convert {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Gives an empty view when text is all blanks, which readPair relies on to spot a blank line.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

void splitBlanks(std::string_view text, std::vector<std::string_view>& words) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !isBlank(text[end])) ++end;
    // end equals at only when trailing blanks ran to the end of text, so no empty word is stored.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
}

const std::pair<const char*, InputFormat> kFormats[] = {{"blank", InputFormat::kBlank},
                                                        {"comma", InputFormat::kComma},
                                                        {"header", InputFormat::kHeader},
                                                        {"pairs", InputFormat::kPairs}};

}  // namespace

// Leaves format as it was when no name matches.
bool formatNamed(const std::string& name, InputFormat& format) {
  // "lines" was the exact miner tool's name for the blank format.
  if (name == "lines") {
    format = InputFormat::kBlank;
    return true;
  }
  for (const auto& entry : kFormats) {
    if (name == entry.first) {
      format = entry.second;
      return true;
    }
  }
  return false;
}

const char* formatNames() { return "blank, comma, header, pairs"; }

BasketReader::BasketReader(std::FILE* file, std::string path, InputFormat format, bool skipHeader,
                           std::size_t chunkBytes)
    : file_(file),
      path_(std::move(path)),
      format_(format),
      skipHeader_(skipHeader),
      buffer_(chunkBytes) {
  struct stat info;
  // If fstat fails, partialReads_ stays false and the file is read through fread.
  partialReads_ = fstat(fileno(file), &info) == 0 && !S_ISREG(info.st_mode);
}

bool BasketReader::refill() {
  // nextLine comes here only with the buffer used up, so resetting both marks loses no bytes.
  pos_ = 0;
  end_ = 0;
  if (eof_) return false;
  if (partialReads_) {
    // A pipe or a terminal gives what it has: a live stream's baskets are read as they come.
    ssize_t got = 0;
    // A signal can interrupt read before any byte arrives; that is no input error, so the call is
    // repeated.
    do {
      got = ::read(fileno(file_), buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) failCantReadInput(path_);
    end_ = static_cast<std::size_t>(got);
    // Zero bytes mean the end of the input, and eof_ makes that final: a terminal is not asked
    // again.
    if (end_ == 0) eof_ = true;
    return end_ != 0;
  }
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  // fread tries to fill the whole chunk, and a short one is still handed on; error and end are
  // told apart only once it yields nothing.
  if (end_ == 0) {
    if (std::ferror(file_)) failCantReadInput(path_);
    eof_ = true;
  }
  return end_ != 0;
}

bool BasketReader::nextLine(std::string_view& text) {
  carried_.clear();
  bool carried = false;
  for (;;) {
    if (pos_ < end_) {
      const char* start = buffer_.data() + pos_;
      const auto* lineEnd = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      if (lineEnd != nullptr) {
        const auto length = static_cast<std::size_t>(lineEnd - start);
        // The extra 1 steps over the line end, which text leaves out: with "ab\ncd" and pos_ 0,
        // length is 2 and pos_ becomes 3.
        pos_ += length + 1;
        ++line_;
        if (carried) {
          carried_.append(start, length);
          text = carried_;
        } else {
          text = std::string_view(start, length);
        }
        return true;
      }
      // refill overwrites the buffer, so the unfinished piece is copied out first. carried is set
      // only when there were bytes to copy, so a file that ends in a line end gives no extra empty
      // line.
      carried_.append(start, end_ - pos_);
      carried = true;
      pos_ = end_;
    }
    if (!refill()) {
      if (!carried) return false;
      ++line_;
      text = carried_;
      return true;
    }
  }
}

void BasketReader::failLine(long long line, const std::string& reason) const {
  failInvalidInput(path_, line, reason);
}

// Runs a state machine over the record, gathering field text in record_ and a start and end offset
// per field in bounds_. The text "a, b c ," leaves "ab c" in record_ and 0, 1, 1, 4, 4, 4 in
// bounds_: two words, and a return value of 3.
std::size_t BasketReader::readCsv(std::string_view text, std::vector<std::string_view>& words) {
  enum class State { kStart, kUnquoted, kQuoted, kClosed };
  record_.clear();
  bounds_.clear();
  State state = State::kStart;
  long long quoteLine = 0;
  std::size_t fieldStart = 0;
  std::size_t kept = 0;  // record_'s length without the unquoted field's trailing blanks
  auto endField = [&] {
    // Blanks in an unquoted field are stored as they come, since more text may follow; cutting
    // back to kept drops those at its end. A quoted field keeps its blanks.
    if (state == State::kUnquoted) record_.resize(kept);
    bounds_.push_back(fieldStart);
    bounds_.push_back(record_.size());
    fieldStart = record_.size();
    state = State::kStart;
  };
  for (;;) {
    // A CRLF line end is one line end.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      switch (state) {
        case State::kStart:
          if (c == ',') {
            endField();
          } else if (c == '"') {
            state = State::kQuoted;
            quoteLine = line_;
          } else if (!isBlank(c)) {
            state = State::kUnquoted;
            record_.push_back(c);
            kept = record_.size();
          }
          break;
        case State::kUnquoted:
          if (c == ',') {
            endField();
          } else if (c == '"') {
            failLine(line_, "a quote inside a field that does not start with one");
          } else {
            record_.push_back(c);
            if (!isBlank(c)) kept = record_.size();
          }
          break;
        case State::kQuoted:
          if (c != '"') {
            record_.push_back(c);
          } else if (at + 1 < text.size() && text[at + 1] == '"') {
            record_.push_back('"');
            // Steps over the second quote of the pair, which would otherwise close the field.
            ++at;
          } else {
            state = State::kClosed;
          }
          break;
        case State::kClosed:
          if (c == ',') {
            endField();
          } else if (!isBlank(c)) {
            failLine(line_, "text after the closing quote of a field");
          }
          break;
      }
    }
    if (state != State::kQuoted) break;
    // A line end inside quotes belongs to the field; a name is one line, so it reads as a blank.
    record_.push_back(' ');
    ++quotedLineEnds_;
    // The read may overwrite the bytes behind the old text, but the field so far is already in
    // record_. The error names the line where the quote opened, because line_ has reached the end
    // of the file by then.
    if (!nextLine(text)) failLine(quoteLine, "a quoted field that never closes");
  }
  endField();
  // Views are made only now that record_ has stopped growing: an append can move its storage,
  // which is why bounds_ holds offsets.
  for (std::size_t k = 0; k < bounds_.size(); k += 2) {
    if (bounds_[k] == bounds_[k + 1]) continue;
    words.push_back(std::string_view(record_).substr(bounds_[k], bounds_[k + 1] - bounds_[k]));
  }
  return bounds_.size() / 2;
}

bool BasketReader::readPair(std::string_view text, std::vector<std::string_view>& words) {
  if (trimmed(text).empty()) return false;
  // Decided once, by the first line that is not blank, even if next then drops it as the header;
  // later lines are held to it. "1\ta,b" picks the tab, so its item is "a,b".
  if (separator_ == PairSeparator::kUnknown) {
    separator_ = text.find('\t') != text.npos  ? PairSeparator::kTab
                 : text.find(',') != text.npos ? PairSeparator::kComma
                                               : PairSeparator::kBlanks;
  }
  const char* unit = "field";
  std::size_t count = 0;
  if (separator_ == PairSeparator::kBlanks) {
    splitBlanks(text, words);
    unit = "word";
    count = words.size();
  } else if (separator_ == PairSeparator::kTab) {
    std::size_t at = 0;
    for (;;) {
      const std::size_t tab = text.find('\t', at);
      words.push_back(trimmed(text.substr(at, tab == text.npos ? text.npos : tab - at)));
      if (tab == text.npos) break;
      at = tab + 1;
    }
    // Counted before the empty fields are erased, so that the error can tell the cases apart:
    // "7\t" has count 2 but one word, an empty field, while "7\t\t5" has two words but count 3.
    count = words.size();
    words.erase(std::remove(words.begin(), words.end(), std::string_view()), words.end());
  } else {
    count = readCsv(text, words);
    if (words.empty()) return false;
  }
  if (words.size() == 2 && count == 2) return true;
  const char* where = separator_ == PairSeparator::kBlanks ? "'transaction item'"
                      : separator_ == PairSeparator::kTab  ? "'transaction<TAB>item'"
                                                           : "'transaction,item'";
  // An empty field is neither a transaction nor an item.
  failLine(recordLine_,
           (count == 2 ? std::string("an empty field")
                       : std::to_string(count) + " " + unit + (count == 1 ? "" : "s")) +
               " where a pairs file has " + where);
}

bool BasketReader::next(std::vector<std::string_view>& words) {
  std::string_view text;
  for (;;) {
    words.clear();
    if (!nextLine(text)) return false;
    // Kept apart from line_, which moves on when a quoted field spans lines.
    recordLine_ = line_;
    // A byte order mark (spreadsheets write one before UTF-8 CSV) is no part of the first item.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line_ == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      text.remove_prefix(kByteOrderMark.size());
    }
    // Taken before parsing, as readCsv may read further lines over the bytes behind text. A blank
    // before the '@' or '#' makes the line an ordinary record.
    const bool headerLike = !text.empty() && (text[0] == '@' || text[0] == '#');
    if (headerLike && format_ == InputFormat::kHeader) {
      constexpr std::string_view kItem = "@ITEM=";
      if (text.compare(0, kItem.size(), kItem) == 0) {
        const std::string_view rest = text.substr(kItem.size());
        const std::size_t equals = rest.find('=');
        if (equals != std::string_view::npos) {
          // Split at the first '=', so "@ITEM=5=a=b" gives 5 the name "a=b".
          itemNames_[std::string(rest.substr(0, equals))] =
              std::string(trimmed(rest.substr(equals + 1)));
        }
      }
      continue;
    }
    bool some = false;
    if (format_ == InputFormat::kComma) {
      const std::size_t fields = readCsv(text, words);
      some = !words.empty();
      // Empty fields of a record without an item make a blank record, not empty fields.
      if (some) emptyFields_ += static_cast<long long>(fields - words.size());
    } else if (format_ == InputFormat::kPairs) {
      some = readPair(text, words);
    } else {
      splitBlanks(text, words);
      some = !words.empty();
    }
    if (!some) {
      ++blankLines_;
      continue;
    }
    // Comes after the blank check, so blank records ahead of the header line do not use up the
    // skip.
    if (skipHeader_) {
      skipHeader_ = false;
      continue;
    }
    if (headerLike && headerLike_ == 0) headerLike_ = recordLine_;
    return true;
  }
}

}  // namespace varnel::convert
