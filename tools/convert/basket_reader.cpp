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

BasketReader::BasketReader(std::FILE* file, std::string path, std::size_t chunkBytes)
    : file_(file), path_(std::move(path)), buffer_(chunkBytes) {}

bool BasketReader::refill() {
  if (inToken_) {
    // The token continues in the next chunk: keep what an error line may quote.
    std::size_t keep = 0;
    if (carried_.size() < kQuotedTokenBytes) {
      keep = std::min(kQuotedTokenBytes - carried_.size(), end_ - tokenStart_);
    }
    carried_.append(buffer_.data() + tokenStart_, keep);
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

void BasketReader::startToken() {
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
  if (notNumber_ || (negative_ && !hasDigit_)) failToken("is not a number");
  if (negative_) failToken("is negative");
  if (tooLarge_) failToken("is above 2147483647");
  items.push_back(value_);
}

void BasketReader::failToken(const char* reason) const {
  std::string text = carried_;
  std::size_t here = pos_ - tokenStart_;
  if (text.size() < kQuotedTokenBytes) {
    text.append(buffer_.data() + tokenStart_, std::min(kQuotedTokenBytes - text.size(), here));
  }
  bool cut = carriedBytes_ + here > kQuotedTokenBytes;
  failInvalidInput(path_, line_, "'" + printable(text) + (cut ? "...'" : "'") + " " + reason);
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
      unsigned digit = c - static_cast<unsigned>('0');
      if (digit < 10u) {
        if (!inToken_) startToken();
        hasDigit_ = true;
        if (!tooLarge_) {
          std::uint64_t v = std::uint64_t{value_} * 10u + digit;
          if (v > kMaxItemId) {
            tooLarge_ = true;
          } else {
            value_ = static_cast<std::uint32_t>(v);
          }
        }
      } else if (c == '\n') {
        if (inToken_) endToken(items);
        ++pos_;
        return true;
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
  if (inToken_) endToken(items);
  if (!sawByte) {
    --line_;
    return false;
  }
  return true;
}

}  // namespace varnel::convert
