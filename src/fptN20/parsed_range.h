// The transactions of a run's range as the first pass parsed them, kept for the tree building
// that follows, so that the range is parsed once per run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnel {

struct ParsedRange {
  bool held = false;
  std::string path;  // the transaction file and the item count it was checked against
  int numItems = 0;
  int first = 0;  // transactions first .. first + count - 1
  int count = 0;
  std::vector<int> items;         // every transaction's items, one after another
  std::vector<std::size_t> ends;  // per transaction, the end of its items

  bool holds(const std::string& file, int items_, int a, int b) const {
    return held && path == file && numItems == items_ && first == a && count == b;
  }
  // Releases what it holds.
  void clear() { *this = ParsedRange{}; }
};

// Set by pass1, taken by buildTree, released by destroy.
extern ParsedRange parsedRange;

}  // namespace varnel
