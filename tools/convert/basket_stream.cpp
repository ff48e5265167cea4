/*
 * Pulls records from a BasketReader and turns their words into item numbers through a WordTable, a
 * basket per call. In the line formats a record is a basket; in the pairs format records are
 * gathered until the transaction changes, and the one that shows the change is held for the
 * following call. BasketInput puts this and the program's own transaction reader behind one
 * interface, a null baskets_ marking the latter.
 */
#include "basket_stream.h"

#include <charconv>
#include <utility>

#include "convert_failure.h"
#include "transaction_scan.h"
#include "varnel.h"

namespace varnel::convert {

namespace {

// The whole word has to parse: "3" ahead of three words matches, while "3x" or a number too large
// for size_t does not.
bool isCount(std::string_view word, std::size_t count) {
  std::size_t value = 0;
  const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == word.data() + word.size() && value == count;
}

}  // namespace

tools::Flag inputFormatFlag(InputFormat* format, bool* varnel, std::string help) {
  auto lineFormat = [format, varnel](InputFormat f) {
    // The callbacks hold copies of the two pointers, so both targets must still exist when a
    // choice is applied.
    return [format, varnel, f] {
      *varnel = false;
      *format = f;
    };
  };
  return tools::choiceFlag("format", 0, "format",
                           {{"blank", lineFormat(InputFormat::kBlank)},
                            {"comma", lineFormat(InputFormat::kComma)},
                            {"header", lineFormat(InputFormat::kHeader)},
                            {"pairs", lineFormat(InputFormat::kPairs)},
                            {"varnel", [varnel] { *varnel = true; }},
                            {"lines", lineFormat(InputFormat::kBlank)}},
                           {"blank", "comma", "header", "pairs", "varnel"}, "F", std::move(help),
                           "blank");
}

BasketStream::BasketStream(std::FILE* file, std::string path, InputFormat format, bool skipHeader)
    : reader_(file, std::move(path), format, skipHeader), format_(format) {}

bool BasketStream::next(std::vector<int>& items) {
  items.clear();
  if (format_ != InputFormat::kPairs) {
    if (!reader_.next(line_)) return false;
    for (std::string_view word : line_) items.push_back(words_.intern(word));
    if (!line_.empty() && isCount(line_[0], line_.size() - 1)) ++lengthPrefixed_;
    ++baskets_;
    return true;
  }
  std::string transaction;
  if (pending_) {
    transaction = std::move(pendingTransaction_);
    items.push_back(pendingItem_);
    pending_ = false;
  }
  while (reader_.next(line_)) {
    // Numbered before the transactions are compared, so itemCount() can already include the item
    // held for the next basket.
    const int item = words_.intern(line_[1]);
    // Records "1 a", "1 b", "2 c" give items 0 and 1 now and item 2 on the next call. The
    // identifier is copied because the views in line_ end with the next read.
    if (!items.empty() && line_[0] != transaction) {
      pending_ = true;
      pendingTransaction_.assign(line_[0]);
      pendingItem_ = item;
      break;
    }
    if (items.empty()) transaction.assign(line_[0]);
    items.push_back(item);
  }
  if (items.empty()) return false;
  ++baskets_;
  return true;
}

std::string BasketStream::nameOf(int k) const {
  const std::string word(words_.word(static_cast<std::size_t>(k)));
  const auto& names = reader_.itemNames();
  const auto named = names.empty() ? names.end() : names.find(word);
  return named == names.end() ? word : named->second;
}

BasketInput::BasketInput(const std::string& input, bool programFormat, InputFormat format,
                         bool skipHeader) {
  // openStream takes a path, so standard input needs one there; the basket formats use stdin
  // itself.
  const std::string path = input == "-" ? "/dev/stdin" : input;
  if (programFormat) {
    if (!transactions_.openStream(path, tools::kAnyItems, Repeats::kKeep)) {
      failCantOpenDataFile(input);
    }
    return;
  }
  file_ = input == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) failCantOpenInput(input);
  baskets_ = std::make_unique<BasketStream>(file_, input, format, skipHeader);
}

BasketInput::~BasketInput() {
  // stdin was not opened here, so it is left open.
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

bool BasketInput::next(std::vector<int>& items) {
  if (baskets_) return baskets_->next(items);
  if (transactions_.atEnd()) return false;
  transactions_.next(items);
  return true;
}

std::string BasketInput::nameOf(int k) const {
  return baskets_ ? baskets_->nameOf(k) : std::to_string(k);
}

}  // namespace varnel::convert
