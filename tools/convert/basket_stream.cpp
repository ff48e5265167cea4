#include "basket_stream.h"

#include <charconv>
#include <utility>

namespace varnel::convert {

namespace {

bool isCount(std::string_view word, std::size_t count) {
  std::size_t value = 0;
  const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == word.data() + word.size() && value == count;
}

}  // namespace

tools::Flag inputFormatFlag(InputFormat* format, bool* varnel, std::string help) {
  auto lineFormat = [format, varnel](InputFormat f) {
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
    const int item = words_.intern(line_[1]);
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

}  // namespace varnel::convert
