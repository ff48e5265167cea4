#include "output_file.h"

#include <sys/stat.h>

#include <charconv>
#include <utility>

#include "convert_failure.h"

namespace varnel::convert {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kLongestNumber = 20;

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) failCantCreateOutput(path_);
  // Only a regular file is removed after a failure: never a device or a pipe.
  struct stat info;
  removable_ = fstat(fileno(file_), &info) == 0 && S_ISREG(info.st_mode);
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!kept_ && removable_) std::remove(path_.c_str());
}

void OutputFile::put(std::int64_t value) {
  if (buffer_.capacity() - buffer_.size() < kLongestNumber) flush();
  char digits[kLongestNumber];
  char* end = std::to_chars(digits, digits + kLongestNumber, value).ptr;
  buffer_.insert(buffer_.end(), digits, end);
}

void OutputFile::put(std::string_view text) {
  if (buffer_.capacity() - buffer_.size() < text.size()) flush();
  if (text.size() > buffer_.capacity()) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failCantWriteOutput(path_);
    return;
  }
  buffer_.insert(buffer_.end(), text.begin(), text.end());
}

void OutputFile::flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failCantWriteOutput(path_);
  }
  buffer_.clear();
}

void OutputFile::close() {
  flush();
  bool ok = std::ferror(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) failCantWriteOutput(path_);
}

}  // namespace varnel::convert
