// How every tool writes item names where a program reads them back: one rule for the named
// columns of the TSV tables (answer.tsv's and track_answers.tsv's original_items, varnel_topn's
// items under --print tsv) and for --print json.
//
// The names of one itemset are a JSON array of strings: ["whole milk","salt, iodized"]. A name
// is a JSON string: a double quote and a backslash are escaped (\" and \\), a tab, a line feed and
// a carriage return as \t, \n and \r, every other control byte as \u00XX; other bytes of valid
// UTF-8 stay as they are, and a byte that is no part of valid UTF-8 is written \u00XX (read back
// as the Latin-1 character of that byte). A field so written never holds a tab or a line end, and
// never starts with a quote, so a TSV reader takes it whole; any JSON reader splits it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::tools {

// name as a JSON string, its quotes included.
std::string jsonString(std::string_view name);
// The names as a JSON array of strings, without blanks: ["a","b"]; [] for none.
std::string nameList(const std::vector<std::string>& names);
// Reads text written by nameList (blanks between the tokens allowed, as JSON allows them) into
// names; false when text is no JSON array of strings.
bool parseNameList(std::string_view text, std::vector<std::string>& names);

}  // namespace varnel::tools
