// The one reader of the transaction file. Numbers are parsed by hand from a large buffer; every
// token is checked, so a bad file ends the run with one clear line instead of filling the
// per-item arrays with whatever the file holds. Every transaction read in full at the frontier of
// the file's index extends it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fptN20.h"
#include "transaction_index.h"

namespace varnel {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kSmallestBuffer = 4096;
constexpr std::size_t kFirstRead = 1 << 16;
// A transaction read into a vector grows it by at least this many items at a time.
constexpr std::size_t kGrowStep = 4096;

// A file smaller than the buffer needs no more than its own size: every miner run opens the file
// twice, and most runs in tests read a few kilobytes.
// info is what fstat said of the file, or null when it failed.
std::size_t bufferSizeFor(const struct stat* info) {
  if (info == nullptr || !S_ISREG(info->st_mode)) return kBufferSize;
  const auto size = static_cast<std::size_t>(std::max<off_t>(info->st_size, 0));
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

// The numbers are found a block of bytes at a time: the bytes of a block as bit masks, one bit a
// byte, the first byte the lowest bit.
constexpr std::size_t kBlock = 64;
// Bytes behind the buffer's data and its 0 that a block or a word read may touch.
constexpr std::size_t kPadding = kBlock + 8;
// A number of up to this many digits is taken from one word.
constexpr unsigned kWordDigits = 7;

struct BlockMasks {
  std::uint64_t digits = 0;  // '0' .. '9'
  std::uint64_t blanks = 0;  // as isBlank
};

// The masks of the kBlock bytes at p.
BlockMasks blockMasks(const unsigned char* p) {
  BlockMasks masks;
#ifdef __SSE2__
  // Whether a byte lies in the width values from low is one signed compare: adding 128 - low
  // moves those values to the width smallest signed bytes and every other value above them.
  const auto below = [](int low, int width) {
    return std::pair{_mm_set1_epi8(static_cast<char>(128 - low)),
                     _mm_set1_epi8(static_cast<char>(width - 128))};
  };
  const auto [toDigit, digitEnd] = below('0', 10);
  const auto [toControl, controlEnd] = below('\t', 5);
  const __m128i space = _mm_set1_epi8(' ');
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kBlock; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i isDigit = _mm_cmplt_epi8(_mm_add_epi8(bytes, toDigit), digitEnd);
    const __m128i isBlank = _mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(bytes, toControl), controlEnd),
                                         _mm_cmpeq_epi8(bytes, space));
    masks.digits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isDigit)))
                    << k;
    masks.blanks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isBlank)))
                    << k;
  }
#else
  for (std::size_t k = 0; k < kBlock; ++k) {
    masks.digits |= static_cast<std::uint64_t>(p[k] >= '0' && p[k] <= '9') << k;
    masks.blanks |= static_cast<std::uint64_t>(kBlank.blank[p[k]]) << k;
  }
#endif
  return masks;
}

// Up to this many digits, a number is taken from a 32-bit word.
constexpr unsigned kShortDigits = 4;
// With at most this many items, every item in range has at most kShortDigits digits.
constexpr int kNarrowItems = 10000;

// The value of the digits at p (1 .. kShortDigits of them), as wordValue computes it, in 32
// bits; shift is -8 times their count, of which the shift takes the low five bits (32 - 8 * the
// count, 0 for four).
std::uint32_t shortValueShifted(const unsigned char* p, unsigned shift) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap32(word);
  std::uint32_t value = (word - 0x30303030u) << (shift & 31);
  value = ((value * (10 * 256 + 1)) >> 8) & 0x00ff00ffu;
  return (value * (100 * 65536 + 1)) >> 16;
}

// The value of the digits digits at p (1 .. kShortDigits).
std::uint32_t shortValue(const unsigned char* p, unsigned digits) {
  return shortValueShifted(p, 0u - 8 * digits);
}

// The value of the digits at p (1 .. kWordDigits of them): the eight bytes at p as one word, the
// digits moved to its top with the first the most significant, then combined in pairs, fours and
// eights (the products wrap by design). shift is -8 times their count, of which the shift takes
// the low six bits.
std::uint32_t wordValueShifted(const unsigned char* p, unsigned shift) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap64(word);
  std::uint64_t value = (word - 0x3030303030303030ull) << (shift & 63);
  value = ((value * (10 * 256 + 1)) >> 8) & 0x00ff00ff00ff00ffull;
  value = ((value * (100 * 65536 + 1)) >> 16) & 0x0000ffff0000ffffull;
  value = (value * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
  return static_cast<std::uint32_t>(value);
}

// The value of the digits digits at p (1 .. kWordDigits).
std::uint32_t wordValue(const unsigned char* p, unsigned digits) {
  return wordValueShifted(p, 0u - 8 * digits);
}

// Whether bounds holds a whole number: a start and the end after it.
constexpr bool numberAhead(std::uint64_t bounds) { return (bounds & (bounds - 1)) != 0; }

struct FreeBuffer {
  void operator()(unsigned char* memory) const { std::free(memory); }
};

enum class Token { kNumber, kEnd, kNotANumber };

// Where next() puts a transaction: a vector grown as its items are read, so that a length no
// file backs (a bad file's 2000000000) takes no more memory than the items that are there.
struct GrowInto {
  std::vector<int>* items;
};

}  // namespace

struct TransactionReader::Impl {
  std::FILE* file = nullptr;
  std::string path;
  int numItems = 0;
  int index = 0;
  int maxLength = 0;
  bool indexed = false;       // the file's index may be used and extended
  bool partialReads = false;  // no regular file: a read takes what is there (readAvailable)
  // Transactions are sets: an item listed again within a transaction is dropped (the first
  // occurrence stays in place). seen[item] == stamp marks the items of the transaction being read.
  bool sets = false;
  std::vector<std::uint32_t> seen;
  std::uint32_t stamp = 0;
  std::vector<int> scratch;  // the items of a skipped transaction, when repeats are dropped
  // One byte more than is read: a 0 after the data stops every scan without a bounds test. The
  // kPadding bytes behind it start as 0s like the rest (a word read there reads known bytes).
  std::size_t capacity = 0;
  std::unique_ptr<unsigned char[], FreeBuffer> buffer;
  std::size_t pos = 0;
  std::size_t end = 0;
  std::int64_t bufferOffset = 0;  // file offset of buffer[0]
  // Bytes the next refill asks for: a run over a short range reads little more than it needs.
  std::size_t readSize = kFirstRead;
  bool eof = false;
  // The numbers of the block that starts at blockStart still to be read, one bit each at its
  // first digit and one at the blank after it, so that starts and ends alternate: the next
  // number runs from the lowest bit to the one after it (a last start with no end after it is a
  // number the block cuts). Empty at a refill or a seek.
  std::size_t blockStart = 0;
  std::uint64_t bounds = 0;

  ~Impl() {
    if (file != nullptr) std::fclose(file);
  }

  // Refills the buffer; false at the end of the file.
  // What a pipe or a terminal has now, up to readSize bytes, without waiting for more: a stream
  // that a pipeline produces is read as it comes. 0 at its end (or on a failed read, as fread).
  std::size_t readAvailable() {
    for (;;) {
      const ssize_t got = ::read(fileno(file), buffer.get(), readSize);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return 0;
    }
  }

  bool refill() {
    if (eof) return false;
    bounds = 0;
    bufferOffset += static_cast<std::int64_t>(end);
    pos = 0;
    end = partialReads ? readAvailable() : std::fread(buffer.get(), 1, readSize, file);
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

  // The next number: taken from the block's masks, else from those of a new block at pos, else
  // read as a token (a number that is long, signed, across the buffer's end, far behind
  // blanks, or a bad token). Inline in every transaction's loop.
  __attribute__((always_inline)) int readNumber() {
    if (!numberAhead(bounds) && !scanBlock()) return readOneNumber();
    const auto start = static_cast<unsigned>(__builtin_ctzll(bounds));
    const std::uint64_t rest = bounds & (bounds - 1);
    const auto stop = static_cast<unsigned>(__builtin_ctzll(rest));
    bounds = rest & (rest - 1);
    const unsigned digits = stop - start;
    const unsigned char* const first = buffer.get() + blockStart + start;
    if (digits > kWordDigits) {
      bounds = 0;
      pos = blockStart + static_cast<std::size_t>(start);
      return readOneNumber();
    }
    pos = blockStart + static_cast<std::size_t>(stop);
    return static_cast<int>(digits <= kShortDigits ? shortValue(first, digits)
                                                   : wordValue(first, digits));
  }

  // Takes the masks of the block at pos: the numbers a token-by-token reading would read as runs
  // of digits followed by a blank, before the first byte that is neither digit nor blank (the 0
  // after the data is one). False when no such number ends in the block.
  // REQUIRES: no whole number left in bounds; pos is not inside a token.
  __attribute__((noinline)) bool scanBlock() {
    const BlockMasks masks = blockMasks(buffer.get() + pos);
    const std::uint64_t other = ~(masks.digits | masks.blanks);
    const std::uint64_t before = other == 0 ? ~std::uint64_t{0} : (other & (0 - other)) - 1;
    blockStart = pos;
    const std::uint64_t starts = masks.digits & ~(masks.digits << 1);
    const std::uint64_t ends = masks.blanks & (masks.digits << 1);
    bounds = (starts | ends) & before;
    return numberAhead(bounds);
  }

  // The next number read as a token: blanks, then a few digits followed by a blank in the same
  // buffer; anything else goes to readOtherNumber.
  int readOneNumber() {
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
    if (keep == nullptr) {
      return readWith<false, false>([](int) { return static_cast<int*>(nullptr); }, nullptr);
    }
    const int kept = readWith<true, false>(GrowInto{keep}, nullptr);
    keep->resize(static_cast<std::size_t>(kept));
    return kept;
  }

  // The length items of a transaction into items from 0 on, items grown (never shrunk) as they
  // are read, each step doubling what is read; returns items.data().
  __attribute__((always_inline)) int* readGrowing(const int length, std::vector<int>& items) {
    if (items.size() >= static_cast<std::size_t>(length)) {
      readItemsOf<true, false>(length, items.data(), nullptr);
      return items.data();
    }
    return readGrowingSteps(length, items);
  }

  __attribute__((noinline)) int* readGrowingSteps(const int length, std::vector<int>& items) {
    const auto count = static_cast<std::size_t>(length);
    std::size_t k = 0;
    while (k < count) {
      const std::size_t step = std::min(count - k, std::max(k, kGrowStep));
      if (items.size() < k + step) items.resize(k + step);
      readItemsOf<true, false>(static_cast<int>(step), items.data() + k, nullptr);
      k += step;
    }
    return items.data();
  }

  // readItems for the item range of this file.
  template <bool kStore, bool kCount>
  __attribute__((always_inline)) void readItemsOf(const int length, int* const out,
                                                  int* const counts) {
    if (numItems <= kNarrowItems) {
      readItems<false, kStore, kCount>(length, out, counts);
    } else {
      readItems<true, kStore, kCount>(length, out, counts);
    }
  }

  // Room for the length items of a transaction that is passed over.
  int* scratchFor(const int length) {
    if (scratch.size() < static_cast<std::size_t>(length)) scratch.resize(length);
    return scratch.data();
  }

  // Drops the repeats among items[0 .. length - 1] in place, counting each item kept into counts
  // (kCount); returns how many are kept.
  template <bool kCount>
  int dropRepeats(int* const items, const int length, int* const counts) {
    if (length < 2) {
      if (kCount && length == 1) ++counts[items[0]];
      return length;
    }
    if (seen.empty()) seen.assign(static_cast<std::size_t>(numItems), 0);
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      stamp = 1;
    }
    int kept = 0;
    for (int k = 0; k < length; ++k) {
      const int item = items[k];
      std::uint32_t& mark = seen[static_cast<std::size_t>(item)];
      if (mark == stamp) continue;
      mark = stamp;
      items[kept++] = item;
      if (kCount) ++counts[item];
    }
    return kept;
  }

  [[noreturn]] __attribute__((noinline)) void failItem(int item) const {
    fail("item " + std::to_string(item) + " is out of range");
  }

  // Reads one transaction; with kStore its items go to where(length), with kCount each is
  // counted into counts.
  template <bool kStore, bool kCount, typename Where>
  __attribute__((always_inline)) int readWith(Where where, int* const counts) {
    const int length = readNumber();
    if (length < 0 || length > numItems) {
      fail("length " + std::to_string(length) + " is out of range");
    }
    int kept = length;
    constexpr bool kGrow = std::is_same_v<Where, GrowInto>;
    if (sets) {
      // Every item as written is read and checked; the repeats go afterwards.
      int* out = nullptr;
      if constexpr (kGrow) {
        out = readGrowing(length, *where.items);
      } else {
        out = kStore ? where(length) : scratchFor(length);
        readItemsOf<true, false>(length, out, nullptr);
      }
      kept = dropRepeats<kCount>(out, length, counts);
    } else if constexpr (kGrow) {
      readGrowing(length, *where.items);
    } else {
      readItemsOf<kStore, kCount>(length, kStore ? where(length) : nullptr, counts);
    }
    if (kept > maxLength) maxLength = kept;
    ++transactionsParsed;
    if (indexed && index == transactionIndexOf(sets).frontier().index) {
      transactionIndexOf(sets).extend(
          {index + 1, bufferOffset + static_cast<std::int64_t>(pos), maxLength});
    }
    ++index;
    return kept;
  }

  // TransactionReader::readSome, in one loop with the reader's state at hand.
  template <bool kCount>
  int readSome(const int count, int* const items, const std::size_t room, std::size_t& used,
               int* const counts, int* const lengths) {
    const auto longest = static_cast<std::size_t>(numItems > 0 ? numItems : 0);
    std::size_t at = used;
    int t = 0;
    while (t < count && room - at >= longest) {
      const int length = readWith<true, kCount>([items, at](int) { return items + at; }, counts);
      lengths[t++] = length;
      at += static_cast<std::size_t>(length);
    }
    used = at;
    return t;
  }

  // The length items of a transaction. Each is taken from the block's masks while they hold a
  // whole number short enough for one word (kWide: up to kWordDigits digits, else kShortDigits,
  // enough for every item in range when numItems <= kNarrowItems, leading zeros aside); any
  // other goes through readNumber. The masks and the block stay in registers while items are taken
  // from them; pos is set when they are left, at the end of the last number taken, the highest
  // bit taken from bounds.
  template <bool kWide, bool kStore, bool kCount>
  __attribute__((always_inline)) void readItems(const int length, int* const out,
                                                int* const counts) {
    // numItems >= length >= 0 here (readWith checked the length), so that one unsigned compare
    // is the range check.
    const auto itemEnd = static_cast<unsigned>(numItems);
    const auto count = static_cast<std::size_t>(length);
    // 8 * (first - last) modulo 2^32 for a number of digits digits, which the value's shift
    // takes as it is: at least kShiftOfLongest exactly when digits fit in one word.
    constexpr unsigned kShiftOfLongest = 0u - 8 * (kWide ? kWordDigits : kShortDigits);
    std::size_t k = 0;
    while (k < count) {
      const std::uint64_t taken = bounds;
      std::uint64_t nextBounds = taken;
      const unsigned char* const block = buffer.get() + blockStart;
      for (; k < count; ++k) {
        const std::uint64_t rest = nextBounds & (nextBounds - 1);
        if (rest == 0) break;  // no whole number left in the block
        const auto first = static_cast<unsigned>(__builtin_ctzll(nextBounds));
        const auto last = static_cast<unsigned>(__builtin_ctzll(rest));
        const unsigned shift = (first - last) * 8;
        if (shift < kShiftOfLongest) break;
        const unsigned item = kWide ? wordValueShifted(block + first, shift)
                                    : shortValueShifted(block + first, shift);
        nextBounds = rest & (rest - 1);
        if (item >= itemEnd) {
          leaveBlock(taken, nextBounds);
          failItem(static_cast<int>(item));
        }
        if (kStore) out[k] = static_cast<int>(item);
        if (kCount) ++counts[item];
      }
      leaveBlock(taken, nextBounds);
      if (k == count) break;
      const int item = readNumber();
      if (item < 0 || item >= numItems) failItem(item);
      if (kStore) out[k] = item;
      if (kCount) ++counts[item];
      ++k;
    }
  }

  // Leaves the block with nextBounds left of taken: pos goes behind the last number taken.
  void leaveBlock(std::uint64_t taken, std::uint64_t nextBounds) {
    const std::uint64_t used = taken ^ nextBounds;
    bounds = nextBounds;
    if (used != 0) pos = blockStart + static_cast<std::size_t>(63 - __builtin_clzll(used));
  }

  // Continues at point instead of the current position; false when the file cannot seek there.
  bool seek(const IndexPoint& point) {
    if (fseeko(file, static_cast<off_t>(point.offset), SEEK_SET) != 0) return false;
    bufferOffset = point.offset;
    pos = 0;
    end = 0;
    buffer[0] = 0;
    eof = false;
    bounds = 0;
    index = point.index;
    if (point.maxLength > maxLength) maxLength = point.maxLength;
    return true;
  }

  bool atEnd() {
    if (numberAhead(bounds)) return false;
    for (;;) {
      while (kBlank.blank[buffer[pos]]) ++pos;
      if (pos < end) return false;
      if (!refill()) return true;
    }
  }
};

TransactionReader::TransactionReader() = default;
TransactionReader::~TransactionReader() = default;

bool TransactionReader::open(const std::string& path, int numItems, Repeats repeats) {
  close();
  // Opened without waiting: a FIFO put in the file's place since the run's checks would block
  // the open until a writer came. What was opened must be a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    checkDataFileKind(path, opened);
    return false;
  }
  return attach(fd, path, numItems, repeats);
}

bool TransactionReader::openStream(const std::string& path, int numItems, Repeats repeats) {
  close();
  // A pipe's open waits for its writer, as a reader of a stream expects.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || S_ISDIR(opened.st_mode)) {
    ::close(fd);
    checkDataFileKind(path, opened);
    return false;
  }
  return attach(fd, path, numItems, repeats);
}

bool TransactionReader::attach(int fd, const std::string& path, int numItems, Repeats repeats) {
  std::FILE* file = fdopen(fd, "r");
  if (file == nullptr) {
    ::close(fd);
    return false;
  }
  // The reader reads into a buffer of its own: a stream buffer would only be one more copy (and
  // one more allocation and look at the file per open).
  std::setvbuf(file, nullptr, _IONBF, 0);
  impl_ = std::make_unique<Impl>();
  impl_->file = file;
  // One look at the file serves the buffer's size and the index.
  struct stat info {};
  const struct stat* looked = fstat(fileno(file), &info) == 0 ? &info : nullptr;
  impl_->capacity = bufferSizeFor(looked);
  impl_->partialReads = looked != nullptr && !S_ISREG(looked->st_mode);
  auto* memory = static_cast<unsigned char*>(std::calloc(impl_->capacity + 1 + kPadding, 1));
  if (memory == nullptr) throw std::bad_alloc();
  impl_->buffer.reset(memory);
  impl_->buffer[0] = 0;  // the sentinel of the empty buffer
  impl_->readSize = std::min(kFirstRead, impl_->capacity);
  impl_->path = path;
  impl_->numItems = numItems;
  impl_->sets = repeats == Repeats::kDrop;
  impl_->indexed = transactionIndexOf(impl_->sets).attach(path, looked, numItems, impl_->sets);
  return true;
}

int TransactionReader::next(std::vector<int>& items) { return impl_->read(&items); }

int TransactionReader::readInto(int* items) {
  return impl_->readWith<true, false>([items](int) { return items; }, nullptr);
}

int TransactionReader::readGrowing(std::vector<int>& room) {
  return impl_->readWith<true, false>(GrowInto{&room}, nullptr);
}

int TransactionReader::readCounting(int* items, int* counts) {
  return impl_->readWith<true, true>([items](int) { return items; }, counts);
}

int TransactionReader::readSome(int count, int* items, std::size_t room, std::size_t& used,
                                int* counts, int* lengths) {
  return counts != nullptr ? impl_->readSome<true>(count, items, room, used, counts, lengths)
                           : impl_->readSome<false>(count, items, room, used, nullptr, lengths);
}

int TransactionReader::skip() { return impl_->read(nullptr); }

int TransactionReader::skipTo(int target) {
  Impl& r = *impl_;
  if (r.indexed && target > r.index) {
    const IndexPoint point = transactionIndexOf(r.sets).pointAtOrBefore(target);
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
