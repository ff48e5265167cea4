/*
 * Delivers baskets through one next() call whatever the input format. The line formats pass
 * straight to BasketReader; for pairs, next() groups consecutive lines by their first number,
 * fetching each with readPair(). A group's end shows only when the next group's first pair has
 * been read, so that pair waits in the pending members for the following call.
 */
#include "basket_source.h"

#include <utility>

#include "convert_failure.h"

namespace varnel::convert {

bool formatNamed(const std::string& name, InputFormat& format) {
  const std::pair<const char*, InputFormat> names[] = {{"blank", InputFormat::kBlank},
                                                       {"comma", InputFormat::kComma},
                                                       {"header", InputFormat::kHeader},
                                                       {"pairs", InputFormat::kPairs}};
  for (const auto& entry : names) {
    if (name == entry.first) {
      format = entry.second;
      return true;
    }
  }
  return false;
}

namespace {

LineFormat lineFormatOf(InputFormat format) {
  if (format == InputFormat::kComma) return LineFormat::kComma;
  if (format == InputFormat::kHeader) return LineFormat::kHeader;
  // Pairs files are read as blank-separated lines too; readPair() then checks that each holds two
  // numbers.
  return LineFormat::kBlank;
}

}  // namespace

// The reader gets path_, not path, which has been moved from; path_ must stay declared before
// reader_ so that it is initialised first.
BasketSource::BasketSource(std::FILE* file, std::string path, InputFormat format)
    : path_(std::move(path)),
      format_(format),
      reader_(file, path_, kReadChunk, lineFormatOf(format)) {}

bool BasketSource::readPair(std::uint32_t& transaction, std::uint32_t& item) {
  while (reader_.next(line_)) {
    if (line_.empty()) continue;
    if (line_.size() != 2) {
      failInvalidInput(path_, reader_.line(),
                       std::to_string(line_.size()) + (line_.size() == 1 ? " number" : " numbers") +
                           " where a pairs file has 'transaction item'");
    }
    transaction = line_[0];
    item = line_[1];
    return true;
  }
  return false;
}

bool BasketSource::next(std::vector<std::uint32_t>& items) {
  if (format_ != InputFormat::kPairs) return reader_.next(items);
  items.clear();
  if (!havePending_ && !readPair(pendingTransaction_, pendingItem_)) return false;
  const std::uint32_t transaction = pendingTransaction_;
  // For transactions 1, 2, 1 the third group fails here. Its first pair was the last line read, so
  // line() names the right line.
  if (!finished_.insert(transaction).second) {
    failInvalidInput(path_, reader_.line(),
                     "transaction " + std::to_string(transaction) +
                         " again after other transactions (the lines of a transaction must "
                         "stand together)");
  }
  items.push_back(pendingItem_);
  havePending_ = false;
  std::uint32_t t = 0;
  std::uint32_t i = 0;
  while (readPair(t, i)) {
    if (t != transaction) {
      // Lines '1 5', '1 6', '2 5' give the basket 5 6 now and keep '2 5' for the next call.
      havePending_ = true;
      pendingTransaction_ = t;
      pendingItem_ = i;
      break;
    }
    items.push_back(i);
  }
  return true;
}

}  // namespace varnel::convert
