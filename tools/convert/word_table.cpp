/*
 * Gives each distinct word a dense number in order of first appearance. Plain numbers and other
 * words have separate open-addressing tables, but both draw their numbers from add(), so they
 * share one sequence: "7" then "milk" get 0 and 1. intern() looks a word up and adds it if new,
 * while find() only looks. Each table doubles once more than half full, which leaves the empty
 * slot that ends every probe.
 */
#include "word_table.h"

#include <cstring>

namespace varnel::convert {

namespace {

constexpr std::size_t kInitialSlots = 1024;

// A hash of word: its bytes eight at a time, each mixed in by a multiplication. Words are
// mostly short (item numbers, names), so this is one or two rounds.
std::uint32_t hashOf(std::string_view word) {
  // The length starts the hash because a last chunk under eight bytes is padded with zeros, which
  // alone would not tell a word from the same word ending in zero bytes.
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ word.size();
  std::size_t at = 0;
  while (at < word.size()) {
    std::uint64_t chunk = 0;
    const std::size_t n = word.size() - at < 8 ? word.size() - at : 8;
    std::memcpy(&chunk, word.data() + at, n);
    h = (h ^ chunk) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
    at += n;
  }
  return static_cast<std::uint32_t>(h);
}

constexpr unsigned kInitialNumberBits = 10;

// The value of word when it is a plain decimal number of at most 9 digits; false otherwise.
bool plainNumber(std::string_view word, std::uint32_t& value) {
  // "07" is turned away because this table compares values only and would merge it with "7". Nine
  // digits always fit in 32 bits.
  if (word.empty() || word.size() > 9 || (word[0] == '0' && word.size() > 1)) return false;
  std::uint32_t v = 0;
  for (char c : word) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

}  // namespace

WordTable::WordTable()
    : slots_(kInitialSlots),
      numbers_(std::size_t{1} << kInitialNumberBits),
      numberShift_(32 - kInitialNumberBits) {}

// In this table the hash field holds the value itself, so equality needs no look at the text. With
// 1024 slots the shift is 22: value 1 gives 2654435769 >> 22, slot 632.
std::size_t WordTable::probeNumber(std::uint32_t value) const {
  const std::size_t mask = numbers_.size() - 1;
  // Fibonacci hashing: the top bits of the product spread nearby numbers apart.
  for (std::size_t s = static_cast<std::uint32_t>(value * 2654435769u) >> numberShift_;;
       s = (s + 1) & mask) {
    if (numbers_[s].number < 0 || numbers_[s].hash == value) return s;
  }
}

std::int32_t WordTable::add(std::string_view word) {
  const auto number = static_cast<std::int32_t>(starts_.size());
  starts_.push_back(text_.size());
  lengths_.push_back(static_cast<std::uint32_t>(word.size()));
  text_.append(word);
  return number;
}

// Doubling the slots needs one more index bit, so the shift drops by one and every entry is placed
// anew.
void WordTable::growNumbers() {
  std::vector<Slot> old(numbers_.size() * 2);
  old.swap(numbers_);
  --numberShift_;
  for (const Slot& slot : old) {
    if (slot.number >= 0) numbers_[probeNumber(slot.hash)] = slot;
  }
}

std::size_t WordTable::probe(std::string_view word, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.number < 0) return s;
    if (slot.hash == hash) {
      const auto k = static_cast<std::size_t>(slot.number);
      if (lengths_[k] == word.size() &&
          std::memcmp(text_.data() + starts_[k], word.data(), word.size()) == 0) {
        return s;
      }
    }
  }
}

// A word never interned ends at an empty slot, whose number is negative.
std::int32_t WordTable::find(std::string_view word) const {
  std::uint32_t value = 0;
  if (plainNumber(word, value)) return numbers_[probeNumber(value)].number;
  return slots_[probe(word, hashOf(word))].number;
}

std::int32_t WordTable::intern(std::string_view word) {
  std::uint32_t value = 0;
  if (plainNumber(word, value)) {
    Slot& slot = numbers_[probeNumber(value)];
    if (slot.number >= 0) return slot.number;
    slot = Slot{add(word), value};
    // Copied out first, because growNumbers() replaces the slots and leaves the reference
    // dangling. The 513th number in 1024 slots triggers it.
    const std::int32_t number = slot.number;
    if (++numberCount_ * 2 > numbers_.size()) growNumbers();
    return number;
  }
  const std::uint32_t hash = hashOf(word);
  Slot& slot = slots_[probe(word, hash)];
  if (slot.number >= 0) return slot.number;
  slot = Slot{add(word), hash};
  words_.push_back(slot);
  if (words_.size() * 2 > slots_.size()) grow();
  return words_.back().number;
}

// Rebuilds from words_ with the stored hashes; its words are distinct, so no text is compared.
void WordTable::grow() {
  slots_.assign(slots_.size() * 2, Slot());
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& word : words_) {
    std::size_t s = word.hash & mask;
    while (slots_[s].number >= 0) s = (s + 1) & mask;
    slots_[s] = word;
  }
}

}  // namespace varnel::convert
