// The transactions of a run's range as the first pass parsed them, kept for the tree building
// that follows, so that the range is parsed once per run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fptN20.h"
#include "large_memory.h"

namespace varnel {

class ParsedRange {
 public:
  // Whether this holds transactions first .. first + count - 1 of file, checked against
  // numItems items.
  bool holds(const std::string& file, int numItems, int first, int count) const {
    return held_ && !fromMemory_ && path_ == file && numItems_ == numItems && first_ == first &&
           count_ == count;
  }
  // Whether this holds the transactions of the held source, checked against numItems items.
  bool holds(const TransactionSource& source, int numItems) const {
    return held_ && fromMemory_ && parts_ == source.parts && numItems_ == numItems &&
           first_ == source.first && count_ == source.count;
  }
  // Starts keeping a range of count transactions read with numItems items.
  void start(int numItems, int count);
  // Reads the next count transactions with reader and keeps them (none when count <= 0). With
  // counts, adds 1 to counts[item] for each item read.
  void read(TransactionReader& reader, int count, int* counts = nullptr);
  // The length of every transaction kept, in order.
  const std::vector<int>& lengths() const { return lengths_; }
  // Copies the transactions of the held source and keeps them as a file's would be read: every
  // item checked against numItems (throws Failure naming the transaction), an item listed again
  // dropped with Repeats::kDrop. With counts, adds 1 to counts[item] for each item kept.
  void readHeld(const TransactionSource& source, Repeats repeats, int* counts = nullptr);
  // The transactions kept are the whole range: transactions first .. of file.
  void finish(const std::string& file, int first);
  // The transactions kept are those of the held source.
  void finish(const TransactionSource& source);

  // Calls visit(items, length) for every transaction kept, in order; visit may change the items
  // in place.
  template <typename Visit>
  void forEach(Visit visit) const {
    std::size_t block = 0;
    std::size_t at = 0;
    for (std::size_t t = 0; t < lengths_.size(); ++t) {
      while (block + 1 < blocks_.size() && t == blocks_[block + 1].firstTransaction) {
        ++block;
        at = 0;
      }
      const int length = lengths_[t];
      visit(blocks_[block].items() + at, length);
      at += static_cast<std::size_t>(length);
    }
  }

  // Releases what it holds.
  void clear() { *this = ParsedRange{}; }

 private:
  // Items of whole transactions, one after another; a block never moves.
  struct Block {
    LargeMemory memory;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::size_t firstTransaction = 0;
    int* items() const { return static_cast<int*>(memory.get()); }
  };
  // Makes the last block one with room for at least room items.
  void ensureRoom(std::size_t room);
  // Reads one transaction apart and copies it into a block (for items too many to leave room
  // for the longest transaction in every block).
  void readApart(TransactionReader& reader, int* counts);

  bool held_ = false;
  bool fromMemory_ = false;
  std::vector<const Baskets*> parts_;
  std::string path_;
  int numItems_ = 0;
  int first_ = 0;
  int count_ = 0;
  std::vector<Block> blocks_;
  std::vector<int> lengths_;  // per transaction
  std::vector<int> scratch_;  // a transaction on its way to a block, when items are many
};

// Set by pass1, taken by the tree builder, released by destroy.
extern ParsedRange parsedRange;

// The b transactions after the first a of dataFile, checked for numItem items: taken from
// parsedRange (left empty) when it holds them, read again otherwise.
ParsedRange takeParsedRange(int a, int b);
// takeParsedRange of the transactions of source.
ParsedRange takeParsedRange(const TransactionSource& source);

}  // namespace varnel
