// The distinct words of a file, numbered densely in order of first appearance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::convert {

// An open-addressing hash table of words, each kept once in one block of text. Memory is
// proportional to the distinct words and their lengths. Words that are plain decimal numbers
// (the public benchmark files' items: no sign, no leading zero, at most 9 digits) are looked up
// by their value in a table of their own, which costs a few instructions instead of a hash of
// bytes and a comparison.
// INVARIANT: at most half of the slots of either table are used, so every probe sequence ends at
// an empty slot.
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
  struct Slot {
    std::int32_t number = -1;  // -1: empty
    std::uint32_t hash = 0;    // of the word (its value for a number)
  };
  // The slot that holds word (hashed to hash), or the empty slot where it would go.
  std::size_t probe(std::string_view word, std::uint32_t hash) const;
  // The slot of the number value in numbers_, or the empty slot where it would go.
  std::size_t probeNumber(std::uint32_t value) const;
  std::int32_t add(std::string_view word);
  void grow();
  void growNumbers();

  std::string text_;
  std::vector<std::size_t> starts_;
  std::vector<std::uint32_t> lengths_;
  std::vector<Slot> words_;  // every slot of slots_ in use, for growing
  std::vector<Slot> slots_;
  std::vector<Slot> numbers_;  // hash: the value
  unsigned numberShift_;       // 32 - log2(numbers_.size())
  std::size_t numberCount_ = 0;
};

}  // namespace varnel::convert
