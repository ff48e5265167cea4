/*
 * Scans a file byte by byte from a fixed buffer and turns each line into a list of integers.
 * next() drives the work: it asks refill() for bytes, classifies each one, opens and closes tokens
 * through startToken() and endToken(), and returns at the line's end. Token and line state lives
 * in members rather than locals, so a token or a skipped line may straddle a chunk boundary.
 * Failures leave through failInvalidInput() or failCantReadInput(), which throw.
 */
#include "basket_reader.h"

#include <algorithm>
#include <utility>

#include "convert_failure.h"

namespace varnel::convert {

namespace {

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Error lines quote tokens; bytes that would garble a terminal are shown as '?'.
std::string printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7e) c = '?';
  }
  return shown;
}

}  // namespace

BasketReader::BasketReader(std::FILE* file, std::string path, std::size_t chunkBytes,
                           LineFormat format)
    : file_(file), path_(std::move(path)), buffer_(chunkBytes), format_(format) {}

bool BasketReader::refill() {
  if (inToken_) {
    // The token continues in the next chunk: keep what an error line may quote.
    std::size_t keep = 0;
    // The quote holds 32 bytes: with 30 carried already and 10 more in this chunk, keep is 2.
    if (carried_.size() < kQuotedTokenBytes) {
      keep = std::min(kQuotedTokenBytes - carried_.size(), end_ - tokenStart_);
    }
    carried_.append(buffer_.data() + tokenStart_, keep);
    // Counts the whole length, not just the kept bytes, so that failToken() can tell a cut quote
    // from a complete one.
    carriedBytes_ += end_ - tokenStart_;
    tokenStart_ = 0;
  }
  pos_ = 0;
  end_ = 0;
  if (eof_) return false;
  std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (got == 0) {
    if (std::ferror(file_)) failCantReadInput(path_);
    eof_ = true;
    return false;
  }
  end_ = got;
  return true;
}

void BasketReader::checkTokenStart() {
  if (format_ == LineFormat::kComma && afterItem_) failLine("items must be separated by commas");
}

void BasketReader::takeComma(std::vector<std::uint32_t>& items) {
  if (inToken_) endToken(items);
  // In '1,,2' the first comma clears afterItem_, so the second one stops here; a comma that opens
  // a line does too.
  if (!afterItem_) failLine("an empty item before a comma");
  afterItem_ = false;
  afterComma_ = true;
}

void BasketReader::endLine(std::vector<std::uint32_t>& items) {
  // The open token is closed first because endToken() clears afterComma_; with the order swapped,
  // '1,2' would be refused as ending with a comma.
  if (inToken_) endToken(items);
  if (afterComma_) failLine("the line ends with a comma");
  afterItem_ = false;
  afterComma_ = false;
  lineStart_ = true;
}

void BasketReader::failLine(const char* reason) const { failInvalidInput(path_, line_, reason); }

void BasketReader::startToken() {
  checkTokenStart();
  inToken_ = true;
  tokenStart_ = pos_;
  carried_.clear();
  carriedBytes_ = 0;
  negative_ = false;
  notNumber_ = false;
  hasDigit_ = false;
  tooLarge_ = false;
  value_ = 0;
}

void BasketReader::endToken(std::vector<std::uint32_t>& items) {
  inToken_ = false;
  // A lone '-' has no digit and so is not a number, while '-5' and even '-0' are refused as
  // negative.
  if (notNumber_ || (negative_ && !hasDigit_)) failToken("is not a number");
  if (negative_) failToken("is negative");
  if (tooLarge_) failToken("is above 2147483647");
  items.push_back(value_);
  afterItem_ = true;
  afterComma_ = false;
}

void BasketReader::failToken(const char* reason) const {
  std::string text = carried_;
  // At the end of the file refill() has zeroed both, so the whole quote comes from carried_.
  std::size_t here = pos_ - tokenStart_;
  if (text.size() < kQuotedTokenBytes) {
    text.append(buffer_.data() + tokenStart_, std::min(kQuotedTokenBytes - text.size(), here));
  }
  bool cut = carriedBytes_ + here > kQuotedTokenBytes;
  std::string line = "'" + printable(text) + (cut ? "...'" : "'") + " " + reason;
  // The likeliest mismatch of format, said where it shows.
  if (format_ != LineFormat::kComma && text.find(',') != std::string::npos) {
    line += " (items separated by commas: --format comma)";
  } else if (format_ != LineFormat::kHeader && (text[0] == '@' || text[0] == '#')) {
    line += " (a header or comment line: --format header)";
  }
  failInvalidInput(path_, line_, line);
}

bool BasketReader::next(std::vector<std::uint32_t>& items) {
  items.clear();
  ++line_;
  bool sawByte = false;
  while (pos_ < end_ || refill()) {
    sawByte = true;
    const char* buf = buffer_.data();
    while (pos_ < end_) {
      unsigned char c = static_cast<unsigned char>(buf[pos_]);
      if (skipLine_) {
        if (c == '\n') {
          skipLine_ = false;
          ++line_;
        }
        ++pos_;
        continue;
      }
      if (lineStart_ && format_ == LineFormat::kHeader && (c == '@' || c == '#')) {
        skipLine_ = true;
        ++pos_;
        continue;
      }
      lineStart_ = false;
      // Unsigned subtraction wraps for bytes below '0', so one comparison rejects both sides: '/'
      // gives 4294967295 and ':' gives 10.
      unsigned digit = c - static_cast<unsigned>('0');
      if (digit < 10u) {
        if (!inToken_) startToken();
        hasDigit_ = true;
        if (!tooLarge_) {
          // Needs 64 bits: 2147483647 followed by another 9 becomes 21474836479, which would wrap
          // in 32.
          std::uint64_t v = std::uint64_t{value_} * 10u + digit;
          if (v > kMaxItemId) {
            tooLarge_ = true;
          } else {
            value_ = static_cast<std::uint32_t>(v);
          }
        }
      } else if (c == '\n') {
        // pos_ moves only after this call, since failToken() takes the token to end just before
        // pos_.
        endLine(items);
        ++pos_;
        return true;
      } else if (c == ',' && format_ == LineFormat::kComma) {
        takeComma(items);
      } else if (isBlank(c)) {
        if (inToken_) endToken(items);
      } else {
        if (!inToken_) startToken();
        // A minus sign only as the token's first byte makes it a negative number.
        if (c == '-' && pos_ == tokenStart_ && carriedBytes_ == 0) {
          negative_ = true;
        } else {
          notNumber_ = true;
        }
      }
      ++pos_;
    }
  }
  // A header or comment line without a line end ends the file.
  if (!sawByte || skipLine_ || lineStart_) {
    skipLine_ = false;
    --line_;
    return false;
  }
  endLine(items);
  return true;
}

}  // namespace varnel::convert
