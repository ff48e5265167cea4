// Shared set-up of the fuzz harnesses: a private working directory and a silent standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnel::fuzz {

// Makes the process's private directory (once, in memory-backed storage where there is one) the
// working directory for its lifetime, and restores the previous one afterwards, so that paths the
// fuzzing engine was given relative to it keep working between inputs. The first one sends
// standard output to /dev/null. The directory and its files are removed when the process exits.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

 private:
  int previous_;  // descriptor of the previous working directory
};

// Reads an input one byte at a time; past its end every byte is 0 (next16: two bytes, the first
// one high).
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int next() { return pos_ < size_ ? data_[pos_++] : 0; }
  int next16() {
    const int high = next();
    return high * 256 + next();
  }
  bool done() const { return pos_ >= size_; }
  // The bytes read so far (at most the input's size).
  size_t used() const { return pos_ < size_ ? pos_ : size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void writeBytes(const char* path, const uint8_t* data, size_t size);
void writeText(const char* path, const std::string& text);

}  // namespace varnel::fuzz
