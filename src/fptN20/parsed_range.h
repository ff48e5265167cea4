// The transactions of a run's range as the first pass parsed them, kept for the tree building
// that follows, so that the range is parsed once per run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fptN20.h"

namespace varnel {

class ParsedRange {
 public:
  // Whether this holds transactions first .. first + count - 1 of file, checked against
  // numItems items.
  bool holds(const std::string& file, int numItems, int first, int count) const {
    return held_ && path_ == file && numItems_ == numItems && first_ == first && count_ == count;
  }
  // Starts keeping the range of count transactions from first.
  void start(int numItems, int count);
  // Reads the next transaction with reader and keeps it; returns its items and its length.
  const int* read(TransactionReader& reader, int& length);
  // The transactions kept are the whole range: transactions first .. of file.
  void finish(const std::string& file, int first);

  // Calls visit(items, length) for every transaction kept, in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    std::size_t block = 0;
    std::size_t at = 0;
    for (std::size_t t = 0; t < lengths_.size(); ++t) {
      while (block + 1 < blocks_.size() && t == blockStarts_[block + 1]) {
        ++block;
        at = 0;
      }
      const int length = lengths_[t];
      visit(blocks_[block].data() + at, length);
      at += static_cast<std::size_t>(length);
    }
  }

  // Releases what it holds.
  void clear() { *this = ParsedRange{}; }

 private:
  bool held_ = false;
  std::string path_;
  int numItems_ = 0;
  int first_ = 0;
  int count_ = 0;
  // The items, in blocks that are never moved once filled (a transaction lies in one block), so
  // that keeping them costs no more than writing them once.
  std::vector<std::vector<int>> blocks_;
  std::vector<std::size_t> blockStarts_;  // per block, its first transaction
  std::vector<int> lengths_;              // per transaction
  std::size_t room_ = 0;                  // a transaction may need this much room in a block
};

// Set by pass1, taken by buildTree, released by destroy.
extern ParsedRange parsedRange;

}  // namespace varnel
