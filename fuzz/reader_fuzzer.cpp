// The transaction reader on arbitrary bytes, with a small item range (16, so that the range checks
// are met often) and with the bundled example's (100), each reading transactions as sets (an item
// listed again dropped) and as written. Every transaction must be read or refused exactly as a
// plain reference reading of the same bytes says: the same lengths and items, and for a bad file
// the same failure line at the same transaction.
#include <cstdint>
#include <string>
#include <vector>

#include "fptN20.h"
#include "harness.h"
#include "varnel.h"

namespace {

constexpr int kTransactions = 4096;

bool isBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The reference: tokens are maximal runs of non-blank bytes; a number is an optional sign and
// decimal digits whose value fits in 32 bits.
class Reference {
 public:
  Reference(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Reads the next number into value; otherwise returns the failure reason.
  bool number(int& value, std::string& reason) {
    while (pos_ < size_ && isBlank(data_[pos_])) ++pos_;
    if (pos_ == size_) {
      reason = "ends early";
      return false;
    }
    size_t end = pos_;
    while (end < size_ && !isBlank(data_[end])) ++end;
    size_t p = pos_;
    pos_ = end;
    bool negative = false;
    if (data_[p] == '+' || data_[p] == '-') negative = data_[p++] == '-';
    int64_t magnitude = 0;
    if (p == end) {
      reason = "not a number";
      return false;
    }
    for (; p < end; ++p) {
      if (data_[p] < '0' || data_[p] > '9') {
        reason = "not a number";
        return false;
      }
      magnitude = magnitude * 10 + (data_[p] - '0');
      if (magnitude > int64_t{INT32_MAX} + 1) {
        reason = "not a number";
        return false;
      }
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) {
      reason = "not a number";
      return false;
    }
    value = static_cast<int>(signedValue);
    return true;
  }

  // Reads one transaction; otherwise returns the failure reason.
  bool transaction(int numItems, std::vector<int>& items, std::string& reason) {
    int length = 0;
    if (!number(length, reason)) return false;
    if (length < 0 || length > numItems) {
      reason = "length " + std::to_string(length) + " is out of range";
      return false;
    }
    items.assign(length, 0);
    for (int& item : items) {
      if (!number(item, reason)) return false;
      if (item < 0 || item >= numItems) {
        reason = "item " + std::to_string(item) + " is out of range";
        return false;
      }
    }
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The items of a transaction read as a set: each item where it first comes.
std::vector<int> asSet(const std::vector<int>& items) {
  std::vector<int> kept;
  for (int item : items) {
    bool seen = false;
    for (int k : kept) seen = seen || k == item;
    if (!seen) kept.push_back(item);
  }
  return kept;
}

void check(const uint8_t* data, size_t size, int numItems, varnel::Repeats repeats) {
  Reference reference(data, size);
  std::vector<int> expected;
  std::vector<int> items;
  std::string reason;
  std::string expectedLine;
  int t = 0;
  try {
    varnel::TransactionReader reader;
    if (!reader.open("data.txt", numItems, repeats)) __builtin_trap();
    for (; t < kTransactions; ++t) {
      const bool valid = reference.transaction(numItems, expected, reason);
      if (valid && repeats == varnel::Repeats::kDrop) expected = asSet(expected);
      if (!valid) {
        expectedLine =
            "Invalid data file, data.txt, transaction " + std::to_string(t) + ": " + reason + ".\n";
      }
      // Every third transaction is skipped: skipping checks exactly what reading does.
      const bool skip = t % 3 == 2;
      const int length = skip ? reader.skip() : reader.next(items);
      if (!valid || length != static_cast<int>(expected.size())) __builtin_trap();
      if (!skip && items != expected) __builtin_trap();
      if (reader.index() != t + 1) __builtin_trap();
    }
  } catch (const varnel::Failure& failure) {
    if (expectedLine.empty() || failure.line() != expectedLine || failure.status() != 1) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  varnel::fuzz::writeBytes("data.txt", data, size);
  for (const varnel::Repeats repeats : {varnel::Repeats::kDrop, varnel::Repeats::kKeep}) {
    check(data, size, 16, repeats);
    check(data, size, 100, repeats);
  }
  return 0;
}
