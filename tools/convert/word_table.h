// The distinct words of a file, numbered densely in order of first appearance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::convert {

// An open-addressing hash table of words, each kept once in one block of text. Memory is
// proportional to the distinct words and their lengths.
// INVARIANT: at most half of the slots are used, so every probe sequence ends at an empty slot.
class WordTable {
 public:
  WordTable();

  // The number of word, adding it as the next number if it is new.
  std::int32_t intern(std::string_view word);
  // The number of word, or -1 if it was never added.
  std::int32_t find(std::string_view word) const;
  std::size_t size() const { return starts_.size(); }
  // Word number k. REQUIRES: k < size(). Valid until the next intern.
  std::string_view word(std::size_t k) const {
    return std::string_view(text_).substr(starts_[k], lengths_[k]);
  }

 private:
  std::size_t slotOf(std::string_view word) const;
  void grow();

  std::string text_;
  std::vector<std::size_t> starts_;
  std::vector<std::uint32_t> lengths_;
  std::vector<std::int32_t> slots_;  // word number, -1 when empty
};

}  // namespace varnel::convert
