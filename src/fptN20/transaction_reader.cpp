// The one reader of the transaction file. Numbers are parsed by hand from a large buffer; every
// token is checked, so a bad file ends the run with one clear line instead of filling the
// per-item arrays with whatever the file holds. Every transaction read in full at the frontier of
// the file's index extends it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fptN20.h"
#include "transaction_index.h"

namespace varnel {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kSmallestBuffer = 4096;
constexpr std::size_t kFirstRead = 1 << 16;

// A file smaller than the buffer needs no more than its own size: every miner run opens the file
// twice, and most runs in tests read a few kilobytes.
std::size_t bufferSizeFor(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return kBufferSize;
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  return std::clamp(size, kSmallestBuffer, kBufferSize);
}

// The white space of "%d": blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct BlankTable {
  bool blank[256] = {};
  constexpr BlankTable() {
    for (int c = 0; c < 256; ++c) blank[c] = isBlank(static_cast<unsigned char>(c));
  }
};
constexpr BlankTable kBlank;

// Numbers of at most this many digits cannot leave the 32-bit range.
constexpr int kSafeDigits = 9;

enum class Token { kNumber, kEnd, kNotANumber };

}  // namespace

struct TransactionReader::Impl {
  std::FILE* file = nullptr;
  std::string path;
  int numItems = 0;
  int index = 0;
  int maxLength = 0;
  bool indexed = false;  // the file's index may be used and extended
  // One byte more than is read: a 0 after the data stops every scan without a bounds test.
  std::size_t capacity = 0;
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t pos = 0;
  std::size_t end = 0;
  std::int64_t bufferOffset = 0;  // file offset of buffer[0]
  // Bytes the next refill asks for: a run over a short range reads little more than it needs.
  std::size_t readSize = kFirstRead;
  bool eof = false;

  ~Impl() {
    if (file != nullptr) std::fclose(file);
  }

  // Refills the buffer; false at the end of the file.
  bool refill() {
    if (eof) return false;
    bufferOffset += static_cast<std::int64_t>(end);
    pos = 0;
    end = std::fread(buffer.get(), 1, readSize, file);
    if (readSize < capacity) readSize = std::min(readSize * 2, capacity);
    buffer[end] = 0;
    if (end == 0) eof = true;
    return end != 0;
  }

  // The next character, or -1 at the end of the file; peek leaves it in place.
  int peek() {
    if (pos == end && !refill()) return -1;
    return buffer[pos];
  }

  // Reads the next token: a maximal run of non-white-space characters. A number is an optional
  // sign followed by decimal digits whose value fits in 32 bits.
  Token readToken(int& value) {
    for (;;) {
      while (kBlank.blank[buffer[pos]]) ++pos;
      if (pos < end) break;
      if (!refill()) return Token::kEnd;
    }
    if (shortNumber(buffer.get() + pos, value)) return Token::kNumber;
    return readLongToken(value);
  }

  // The common token at p: a few digits followed by a blank in the same buffer. Reads it into
  // value and moves pos past it; leaves pos alone for anything else.
  __attribute__((always_inline)) bool shortNumber(const unsigned char* p, int& value) {
    const unsigned char* const last = buffer.get() + end;
    unsigned digit = static_cast<unsigned>(*p) - '0';
    if (digit > 9 || p >= last) return false;
    const unsigned char* const first = p;
    std::uint32_t number = 0;
    do {
      number = number * 10 + digit;
      digit = static_cast<unsigned>(*++p) - '0';
    } while (digit <= 9 && p - first < kSafeDigits);
    if (digit <= 9 || p >= last || !kBlank.blank[*p]) return false;
    pos = static_cast<std::size_t>(p - buffer.get());
    value = static_cast<int>(number);
    return true;
  }

  // readToken for any other token, from its first character (buffer[pos], not a blank).
  Token readLongToken(int& value) {
    int c = buffer[pos];
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      ++pos;
      c = peek();
    }
    std::int64_t magnitude = 0;
    bool digits = false;
    bool tooLarge = false;
    while (c >= '0' && c <= '9') {
      // Digits up to the end of the buffered data (the 0 behind it stops the loop), then on into
      // the next buffer if the token goes on.
      const unsigned char* p = buffer.get() + pos;
      while (*p >= '0' && *p <= '9') {
        digits = true;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
          tooLarge = true;
          magnitude = 0;  // keeps the arithmetic in range; the token is rejected anyway
        }
        ++p;
      }
      pos = static_cast<std::size_t>(p - buffer.get());
      c = peek();
    }
    if (!digits || (c >= 0 && !isBlank(static_cast<unsigned char>(c)))) return Token::kNotANumber;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (tooLarge || signedValue > INT32_MAX || signedValue < INT32_MIN) return Token::kNotANumber;
    value = static_cast<int>(signedValue);
    return Token::kNumber;
  }

  [[noreturn]] void fail(const std::string& reason) const {
    failInvalidDataFile(path, index, reason);
  }

  // The common number: blanks, then a few digits followed by a blank in the same buffer. Inline
  // in every transaction's loop; anything else goes to readOtherNumber.
  __attribute__((always_inline)) int readNumber() {
    const unsigned char* p = buffer.get() + pos;
    while (kBlank.blank[*p]) ++p;
    int value = 0;
    if (shortNumber(p, value)) return value;
    return readOtherNumber();
  }

  __attribute__((noinline)) int readOtherNumber() {
    int value = 0;
    switch (readToken(value)) {
      case Token::kNumber:
        return value;
      case Token::kEnd:
        fail("ends early");
      case Token::kNotANumber:
        break;
    }
    fail("not a number");
  }

  // Reads one transaction; its items replace keep's contents unless keep is null.
  int read(std::vector<int>* keep) {
    return readWith([keep](int length) {
      if (keep == nullptr) return static_cast<int*>(nullptr);
      keep->resize(static_cast<std::size_t>(length));
      return keep->data();
    });
  }

  // Reads one transaction; its items go to where(length) unless that is null.
  template <typename Where>
  int readWith(Where where) {
    const int length = readNumber();
    if (length < 0 || length > numItems) {
      fail("length " + std::to_string(length) + " is out of range");
    }
    int* const out = where(length);
    for (int k = 0; k < length; ++k) {
      const int item = readNumber();
      if (item < 0 || item >= numItems) fail("item " + std::to_string(item) + " is out of range");
      if (out != nullptr) out[k] = item;
    }
    if (length > maxLength) maxLength = length;
    ++transactionsParsed;
    if (indexed && index == transactionIndex.frontier().index) {
      transactionIndex.extend(
          {index + 1, bufferOffset + static_cast<std::int64_t>(pos), maxLength});
    }
    ++index;
    return length;
  }

  // Continues at point instead of the current position; false when the file cannot seek there.
  bool seek(const IndexPoint& point) {
    if (fseeko(file, static_cast<off_t>(point.offset), SEEK_SET) != 0) return false;
    bufferOffset = point.offset;
    pos = 0;
    end = 0;
    buffer[0] = 0;
    eof = false;
    index = point.index;
    if (point.maxLength > maxLength) maxLength = point.maxLength;
    return true;
  }

  bool atEnd() {
    for (;;) {
      while (kBlank.blank[buffer[pos]]) ++pos;
      if (pos < end) return false;
      if (!refill()) return true;
    }
  }
};

TransactionReader::TransactionReader() = default;
TransactionReader::~TransactionReader() = default;

bool TransactionReader::open(const std::string& path, int numItems) {
  close();
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  // The reader reads into a buffer of its own: a stream buffer would only be one more copy (and
  // one more allocation and look at the file per open).
  std::setvbuf(file, nullptr, _IONBF, 0);
  impl_ = std::make_unique<Impl>();
  impl_->file = file;
  impl_->capacity = bufferSizeFor(file);
  impl_->buffer.reset(new unsigned char[impl_->capacity + 1]);
  impl_->buffer[0] = 0;  // the sentinel of the empty buffer
  impl_->readSize = std::min(kFirstRead, impl_->capacity);
  impl_->path = path;
  impl_->numItems = numItems;
  impl_->indexed = transactionIndex.attach(path, fileno(file), numItems);
  return true;
}

int TransactionReader::next(std::vector<int>& items) { return impl_->read(&items); }

int TransactionReader::readInto(int* items) {
  return impl_->readWith([items](int) { return items; });
}

int TransactionReader::skip() { return impl_->read(nullptr); }

int TransactionReader::skipTo(int target) {
  Impl& r = *impl_;
  if (r.indexed && target > r.index) {
    const IndexPoint point = transactionIndex.pointAtOrBefore(target);
    if (point.index > r.index) r.seek(point);
  }
  while (r.index < target) r.read(nullptr);
  return r.maxLength;
}

bool TransactionReader::atEnd() { return impl_->atEnd(); }

int TransactionReader::index() const { return impl_ ? impl_->index : 0; }

int TransactionReader::maxLength() const { return impl_ ? impl_->maxLength : 0; }

void TransactionReader::close() { impl_.reset(); }

}  // namespace varnel
