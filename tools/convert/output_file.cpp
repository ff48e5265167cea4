/*
 * Collects output in a fixed-size buffer and passes it to the temporary file in large blocks.
 * close() must come before keep(), since it writes out the last partial block.
 */
#include "output_file.h"

#include <charconv>
#include <utility>

namespace varnel::convert {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars always has
// room.
constexpr std::size_t kLongestNumber = 20;

}  // namespace

OutputFile::OutputFile(std::string path) : file_(std::move(path)) { buffer_.reserve(kBufferBytes); }

void OutputFile::put(std::int64_t value) {
  if (buffer_.capacity() - buffer_.size() < kLongestNumber) flush();
  char digits[kLongestNumber];
  char* end = std::to_chars(digits, digits + kLongestNumber, value).ptr;
  buffer_.insert(buffer_.end(), digits, end);
}

void OutputFile::put(std::string_view text) {
  if (buffer_.capacity() - buffer_.size() < text.size()) flush();
  // Text larger than the whole buffer is written directly; the flush above keeps it in order.
  if (text.size() > buffer_.capacity()) {
    file_.write(text.data(), text.size());
    return;
  }
  buffer_.insert(buffer_.end(), text.begin(), text.end());
}

void OutputFile::flush() {
  file_.write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void OutputFile::close() {
  flush();
  file_.finish();
}

}  // namespace varnel::convert
