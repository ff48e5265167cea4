// A look at a transaction file's first lines for the commonest mistake: a file of one basket a
// line, with no length before the items, taken for the program's format. Read as the program
// reads it, such a file gives transactions of hundreds of items that cost the miner hours.
#pragma once

#include <string>

namespace varnel::tools {

// Lines looked at, and bytes at most.
inline constexpr int kSniffLines = 100;
inline constexpr std::size_t kSniffBytes = std::size_t{1} << 16;

// Reads the first lines of the file at path as length-prefixed transactions (each a length, then
// that many items) and counts the lines that end where a transaction ends. When at least two
// lines hold numbers and fewer than half of them end so, returns
// "NAME does not look like length-prefixed transactions: line L has K numbers after a length of
// X; convert it with varnel_convert"
// for the first line that starts a transaction and does not end one (NAME is name, K the numbers
// of that line after its first, X its first). Returns "" otherwise, and when the file cannot be
// read or its first lines hold a token that is no number: the transaction reader says what is
// wrong then.
std::string rawBasketsLine(const std::string& path, const std::string& name);

// Reads the first lines of the file at path for a header line: the first line that is not blank
// holds words and no number, and every line looked at after it (one at least) holds numbers
// only. Returns
// "NAME line L looks like a header line ('TEXT'): the program reads numbers only; remove the
// line, or convert the file with varnel_convert --header"
// (TEXT the line as messages quote input), or "" otherwise and when the file cannot be read.
std::string headerLineOf(const std::string& path, const std::string& name);

}  // namespace varnel::tools
