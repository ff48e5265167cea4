// Baskets of a basket file one at a time, their items numbered as they come (the converter's
// numbering in order of first appearance), for the tools that mine a file in memory instead of
// converting it: standard input, a pipe, a stream without end.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "basket_reader.h"
#include "flags.h"
#include "fptN20.h"
#include "word_table.h"

namespace varnel::convert {

// The --format flag of a tool that reads the converter's formats and the program's own: "blank"
// (also "lines"), "comma", "header" and "pairs" set *format and clear *varnel, "varnel" sets
// *varnel. help says what the formats are to the tool.
tools::Flag inputFormatFlag(InputFormat* format, bool* varnel, std::string help);

class BasketStream {
 public:
  // Reads file (not owned; path names it in error lines) in format, its first record a header
  // line dropped with skipHeader. In the pairs format a basket is a run of lines with the same
  // transaction, as a stream lists them.
  BasketStream(std::FILE* file, std::string path, InputFormat format, bool skipHeader = false);

  // Reads the next basket's items into items, in the order listed, an item listed again kept
  // (the miner's setting decides about repeats). Returns false at the end of the file. Ends the
  // run (throws Failure) as the basket reader does on bad input.
  bool next(std::vector<int>& items);

  // Items numbered so far: they are 0 .. itemCount() - 1.
  int itemCount() const { return static_cast<int>(words_.size()); }
  // The name of item k: its word, or the name an "@ITEM=" line of the header format gave it.
  // REQUIRES: k < itemCount().
  std::string nameOf(int k) const;
  // Baskets read so far whose first word is the count of the words after it, as in the program's
  // transaction format (in the line formats only).
  long long lengthPrefixed() const { return lengthPrefixed_; }
  long long baskets() const { return baskets_; }

 private:
  BasketReader reader_;
  InputFormat format_;
  WordTable words_;
  std::vector<std::string_view> line_;
  // The pairs format: the line read ahead that starts the next basket.
  bool pending_ = false;
  std::string pendingTransaction_;
  int pendingItem_ = 0;
  long long lengthPrefixed_ = 0;
  long long baskets_ = 0;
};

// The baskets of a file, or of standard input for "-", read once from start to end (a pipe, a
// device and a regular file alike): in the program's transaction format through its reader,
// items as written, or in a basket format through a BasketStream, items numbered as they come.
// Ends the run (throws Failure) when the input cannot be opened, as the tools' other input
// failures do.
class BasketInput {
 public:
  BasketInput(const std::string& input, bool programFormat, InputFormat format,
              bool skipHeader = false);
  ~BasketInput();
  BasketInput(const BasketInput&) = delete;
  BasketInput& operator=(const BasketInput&) = delete;

  // Reads the next basket's items into items; false at the end of the input.
  bool next(std::vector<int>& items);
  // The name of item k: its word in a basket format, its number in the program's format.
  std::string nameOf(int k) const;
  // The basket format's reader (null in the program's format), for its figures.
  const BasketStream* baskets() const { return baskets_.get(); }

 private:
  TransactionReader transactions_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<BasketStream> baskets_;
};

}  // namespace varnel::convert
