// A file being written by the converter: buffered, checked, and (if it is a regular file)
// removed again unless the conversion completes, so a failed run leaves no half-written file that
// looks whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::convert {

class OutputFile {
 public:
  // Creates (or truncates) path. Ends the run (throws Failure) if it cannot.
  explicit OutputFile(std::string path);
  // Closes the file if still open; removes it unless keep() was called.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends the decimal digits of value.
  void put(std::int64_t value);
  void put(std::string_view text);
  void put(char c) {
    if (buffer_.size() == buffer_.capacity()) flush();
    buffer_.push_back(c);
  }
  // Writes out what is buffered and closes the file; ends the run if any write failed.
  void close();
  // Marks the file complete, so that it stays. REQUIRES: close() succeeded.
  void keep() { kept_ = true; }

 private:
  void flush();

  std::string path_;
  std::FILE* file_;
  std::vector<char> buffer_;
  bool removable_ = false;
  bool kept_ = false;
};

}  // namespace varnel::convert
