// A file being written by the converter: buffered, checked, and written under a temporary name
// (tools::SafeOutput) that replaces the target only once the conversion completes, so a failed
// run leaves the target as it was and no half-written file that looks whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "safe_file.h"

namespace varnel::convert {

class OutputFile {
 public:
  // Starts the temporary file beside path. Ends the run (throws Failure) if path exists and is
  // not a regular file, or the temporary file cannot be created.
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends the decimal digits of value.
  void put(std::int64_t value);
  void put(std::string_view text);
  void put(char c) {
    if (buffer_.size() == buffer_.capacity()) flush();
    buffer_.push_back(c);
  }
  // Writes out what is buffered and closes the temporary file; ends the run if any write failed.
  void close();
  // Puts the file in place of its target. REQUIRES: close() succeeded.
  void keep() { file_.commit(); }

 private:
  void flush();

  tools::SafeOutput file_;
  std::vector<char> buffer_;
};

}  // namespace varnel::convert
