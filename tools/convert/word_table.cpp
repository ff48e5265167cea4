#include "word_table.h"

#include <functional>

namespace varnel::convert {

namespace {

constexpr std::size_t kInitialSlots = 1024;

}  // namespace

WordTable::WordTable() : slots_(kInitialSlots, -1) {}

std::size_t WordTable::slotOf(std::string_view word) const {
  return std::hash<std::string_view>()(word) & (slots_.size() - 1);
}

std::int32_t WordTable::find(std::string_view word) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = slotOf(word);; s = (s + 1) & mask) {
    const std::int32_t k = slots_[s];
    if (k < 0) return -1;
    if (this->word(static_cast<std::size_t>(k)) == word) return k;
  }
}

std::int32_t WordTable::intern(std::string_view word) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = slotOf(word);; s = (s + 1) & mask) {
    const std::int32_t k = slots_[s];
    if (k >= 0 && this->word(static_cast<std::size_t>(k)) == word) return k;
    if (k < 0) {
      const auto number = static_cast<std::int32_t>(starts_.size());
      slots_[s] = number;
      starts_.push_back(text_.size());
      lengths_.push_back(static_cast<std::uint32_t>(word.size()));
      text_.append(word);
      if (starts_.size() * 2 > slots_.size()) grow();
      return number;
    }
  }
}

void WordTable::grow() {
  slots_.assign(slots_.size() * 2, -1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < starts_.size(); ++k) {
    std::size_t s = slotOf(word(k));
    while (slots_[s] >= 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::int32_t>(k);
  }
}

}  // namespace varnel::convert
