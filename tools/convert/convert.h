// varnel_convert: turns a basket file (one basket a line, its items words separated by blanks, or
// a CSV record a basket; or "transaction item" pairs in any order) into the program's transaction
// file (each transaction its length, then its items), numbering the items densely
// 0 .. numItem - 1, and reports the figures a configuration needs.
#pragma once

#include <cstdio>
#include <string>

#include "basket_reader.h"

namespace varnel::convert {

// How the items are numbered.
enum class ItemOrder {
  kAuto,       // kNumeric when every item is a whole number, kFirst otherwise
  kNumeric,    // ascending by value (ties, such as 7 and 07, by their bytes): a file numbered
               // 0 .. n - 1 keeps its numbers
  kFirst,      // in order of first appearance in the file
  kFrequency,  // by the number of baskets that hold them, most first; ties in order of appearance
};
// The order named by an option value (numeric, first, frequency); false for another name.
bool orderNamed(const std::string& name, ItemOrder& order);

// The name of the input that reads standard input.
inline constexpr const char* kStandardInput = "-";

struct ConvertOptions {
  InputFormat format = InputFormat::kBlank;
  ItemOrder order = ItemOrder::kAuto;
  // Keep an item listed again in the same basket (the program counts every occurrence); by
  // default it is dropped.
  bool keepRepeats = false;
  // The first record that is not blank is a header line: dropped.
  bool skipHeader = false;
  // A file in the program's own transaction format (looksConverted) is refused; otherwise it
  // converts and the figures say so.
  bool refuseConverted = true;
};

// Figures of a converted file.
struct Figures {
  long long transactions = 0;
  long long distinctItems = 0;          // numItem of the converted file
  long long longest = 0;                // items in the longest transaction
  long long totalItems = 0;             // items over all transactions
  ItemOrder order = ItemOrder::kFirst;  // the order used
  bool idsKept = false;                 // every item's number is its word
  // Records skipped: blank lines (and CSV records of empty fields only); and empty CSV fields
  // and line ends inside quoted CSV fields (read as a blank).
  long long blankLines = 0;
  long long emptyFields = 0;
  long long quotedLineEnds = 0;
  // The line of the first record when it looks like a header line (0: no): none of its items is
  // a whole number and none appears in another basket, of two or more. Only without skipHeader.
  long long headerLine = 0;
  // Occurrences of an item already listed earlier in the same basket: dropped, or kept with
  // keepRepeats.
  long long repeatedItems = 0;
  bool repeatsKept = false;
  // Baskets that are whole numbers only and whose first is the count of the others, as in the
  // program's own format (in the blank and header formats only).
  long long lengthPrefixed = 0;
  // Items that hold a comma, outside the comma format.
  long long commaItems = 0;
  // Outside the header format, the first line that starts with '@' or '#' (0: none).
  long long headerLikeLine = 0;
  // Every basket (two or more) looks like a transaction of the program's format: the input is
  // most likely one already. One line alone says too little.
  bool looksConverted() const { return transactions > 1 && lengthPrefixed == transactions; }

  double averageLength() const;
};

// Converts input (kStandardInput: standard input) to output, keeping the order of the
// transactions (in the pairs format: in order of their identifiers' first appearance) and of the
// items in each. A regular file in a line format is read in two streaming passes (the first
// numbers the items, the second writes); the pairs format and standard input are read once and
// held. With a non-empty mapPath, also writes there the map of the items' names
// (tools/common/item_map.h): an item's word, or its "@ITEM=" name in the header format. Returns
// the figures. Ends the run (throws Failure) on bad input, a file in the program's format (with
// refuseConverted), or a file that cannot be read or written; no output or map file is left
// behind then.
Figures convertFile(const std::string& input, const std::string& output, const std::string& mapPath,
                    const ConvertOptions& options = {});

// Writes the figures and a configSample.txt line 1 suggestion to out, one figure a line.
void printFigures(std::FILE* out, const Figures& figures);
// Writes to out what the figures suggest about a wrong format, one "note: " line each.
void printNotes(std::FILE* out, const Figures& figures);
inline constexpr const char* kLooksConverted =
    "note: every line starts with the count of the items after it: the input may be in the "
    "program's transaction format already";

// The whole command: varnel_convert INPUT OUTPUT [options]. Returns the exit status.
// REQUIRES: called through the tools' guard (failures unwind out of it).
int convertMain(int argc, char** argv);

}  // namespace varnel::convert
