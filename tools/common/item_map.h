// The converter's map from the program's items to the names they had: line k is "k<TAB>NAME",
// k counting up from 0. One writer (the converter) and one reader (every tool that prints names).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::tools {

// The map's line for item id, its line end included.
std::string itemMapLine(long long id, std::string_view name);

// The names of the map file at path, entry k for item k. A line may also separate the number
// from the name by a blank (maps of older converters: "NEW ORIGINAL"); a name then ends at the
// line's end, a trailing carriage return dropped. Ends the run (throws Failure) when it cannot be
// opened ("Can't open map file, %s.") or a line is not "ID<TAB>NAME" with ID counting up from 0
// ("Invalid map file, %s, line %lld: not 'ID<TAB>NAME' with ID counting up from 0.").
std::vector<std::string> readItemMap(const std::string& path);

// A map must be the run's: ends the run with "Map file %s lists %lld items; the run has %lld."
// when names does not hold exactly numItem entries (a map of another file, or of a file the run
// does not read whole, would name the items wrongly).
void checkMapSize(const std::string& path, const std::vector<std::string>& names,
                  long long numItem);

// The names of items, from names; ends the run with "Map file %s lists %lld items; the data
// holds item %d." when an item has no line.
// REQUIRES: every item >= 0.
void checkMapCovers(const std::string& path, const std::vector<std::string>& names, int largest);

}  // namespace varnel::tools
