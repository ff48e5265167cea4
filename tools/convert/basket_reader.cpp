#include "basket_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "convert_failure.h"

namespace varnel::convert {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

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
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
}

const std::pair<const char*, InputFormat> kFormats[] = {{"blank", InputFormat::kBlank},
                                                        {"comma", InputFormat::kComma},
                                                        {"header", InputFormat::kHeader},
                                                        {"pairs", InputFormat::kPairs}};

}  // namespace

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

BasketReader::BasketReader(std::FILE* file, std::string path, InputFormat format,
                           std::size_t chunkBytes)
    : file_(file), path_(std::move(path)), format_(format), buffer_(chunkBytes) {
  struct stat info;
  partialReads_ = fstat(fileno(file), &info) == 0 && !S_ISREG(info.st_mode);
}

bool BasketReader::refill() {
  pos_ = 0;
  end_ = 0;
  if (eof_) return false;
  if (partialReads_) {
    // A pipe or a terminal gives what it has: a live stream's baskets are read as they come.
    ssize_t got = 0;
    do {
      got = ::read(fileno(file_), buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) failCantReadInput(path_);
    end_ = static_cast<std::size_t>(got);
    if (end_ == 0) eof_ = true;
    return end_ != 0;
  }
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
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

void BasketReader::failLine(const std::string& reason) const {
  failInvalidInput(path_, line_, reason);
}

bool BasketReader::next(std::vector<std::string_view>& words) {
  std::string_view text;
  for (;;) {
    words.clear();
    if (!nextLine(text)) return false;
    const bool headerLike = !text.empty() && (text[0] == '@' || text[0] == '#');
    if (headerLike && format_ == InputFormat::kHeader) {
      constexpr std::string_view kItem = "@ITEM=";
      if (text.compare(0, kItem.size(), kItem) == 0) {
        const std::string_view rest = text.substr(kItem.size());
        const std::size_t equals = rest.find('=');
        if (equals != std::string_view::npos) {
          itemNames_[std::string(rest.substr(0, equals))] =
              std::string(trimmed(rest.substr(equals + 1)));
        }
      }
      continue;
    }
    if (headerLike && headerLike_ == 0) headerLike_ = line_;
    if (format_ != InputFormat::kComma) {
      splitBlanks(text, words);
      if (format_ != InputFormat::kPairs) return true;
      if (words.empty()) continue;
      if (words.size() != 2) {
        failLine(std::to_string(words.size()) + (words.size() == 1 ? " word" : " words") +
                 " where a pairs file has 'transaction item'");
      }
      return true;
    }
    if (trimmed(text).empty()) return true;
    std::size_t at = 0;
    for (;;) {
      const std::size_t comma = text.find(',', at);
      const std::string_view item =
          trimmed(text.substr(at, comma == std::string_view::npos ? text.npos : comma - at));
      if (item.empty()) {
        failLine(comma == std::string_view::npos ? "the line ends with a comma"
                                                 : "an empty item before a comma");
      }
      words.push_back(item);
      if (comma == std::string_view::npos) return true;
      at = comma + 1;
    }
  }
}

}  // namespace varnel::convert
