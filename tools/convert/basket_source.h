// The baskets of an input file in any of the converter's formats.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "basket_reader.h"

namespace varnel::convert {

enum class InputFormat {
  kBlank,   // one basket a line, items separated by blanks
  kComma,   // one basket a line, items separated by commas
  kHeader,  // one basket a line, items separated by blanks; '@' header and '#' comment lines
  kPairs,   // "transaction item" a line, the lines of a transaction together
};

// The format named by an option value (blank, comma, header, pairs); false for another name.
bool formatNamed(const std::string& name, InputFormat& format);

class BasketSource {
 public:
  // path names the file in error lines. The source does not own file.
  BasketSource(std::FILE* file, std::string path, InputFormat format);

  // Reads the next basket into items; false at the end. Ends the run (throws Failure) when the
  // file does not match its format. In the pairs format a basket is the items of consecutive
  // lines with the same transaction identifier, blank lines are skipped, and a transaction
  // whose lines are not all together ends the run.
  bool next(std::vector<std::uint32_t>& items);

 private:
  bool readPair(std::uint32_t& transaction, std::uint32_t& item);

  std::string path_;
  InputFormat format_;
  BasketReader reader_;
  std::vector<std::uint32_t> line_;
  bool havePending_ = false;  // pairs: a read pair that starts the next basket
  std::uint32_t pendingTransaction_ = 0;
  std::uint32_t pendingItem_ = 0;
  std::unordered_set<std::uint32_t> finished_;  // pairs: transactions already read
};

}  // namespace varnel::convert
