/*
 * Writes and reads the map between item numbers and names. Reading gathers bytes into a line, and
 * one lambda checks and stores each finished line, so a name's position in the returned vector is
 * its item number. The two size checks rely on that and are meant to run on the vector the reader
 * returned.
 */
#include "item_map.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "safe_file.h"
#include "varnel.h"

namespace varnel::tools {

std::string itemMapLine(long long id, std::string_view name) {
  std::string line = std::to_string(id);
  line += '\t';
  line += name;
  line += '\n';
  return line;
}

std::vector<std::string> readItemMap(const std::string& path) {
  // A FIFO would block the read, a directory reads as nothing.
  refuseIrregularInput(path, "Can't open map file, ");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) throw Failure("Can't open map file, " + path + ".\n", 1);
  std::vector<std::string> names;
  std::string line;
  long long number = 0;
  auto take = [&] {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first tab or blank cuts, so "3\twhole milk" gives 3 and "whole milk".
    const std::size_t cut = line.find_first_of("\t ");
    long long id = -1;
    const char* end = line.data() + (cut == std::string::npos ? line.size() : cut);
    const auto parsed = std::from_chars(line.data(), end, id);
    // The count of names so far is the only number accepted next, so a gap, a repeat or an empty
    // line ends the run.
    if (cut == std::string::npos || parsed.ptr != end || parsed.ec != std::errc() ||
        id != static_cast<long long>(names.size())) {
      throw Failure("Invalid map file, " + path + ", line " + std::to_string(number) +
                        ": not 'ID<TAB>NAME' with ID counting up from 0.\n",
                    1);
    }
    names.push_back(line.substr(cut + 1));
    line.clear();
  };
  for (int c; (c = std::getc(in.get())) != EOF;) {
    if (c == '\n') {
      take();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // getc returns EOF for a read error too; without this test a cut-off list would pass as whole.
  if (std::ferror(in.get())) throw Failure("Can't open map file, " + path + ".\n", 1);
  if (!line.empty()) take();
  return names;
}

void checkMapSize(const std::string& path, const std::vector<std::string>& names,
                  long long numItem) {
  if (static_cast<long long>(names.size()) != numItem) {
    throw Failure("Map file " + path + " lists " + std::to_string(names.size()) +
                      " items; the run has " + std::to_string(numItem) + ".\n",
                  1);
  }
}

// The names are numbered without gaps, so testing the largest item covers the others: five names
// cover 0 to 4, and 5 is refused.
void checkMapCovers(const std::string& path, const std::vector<std::string>& names, int largest) {
  if (largest >= static_cast<int>(names.size())) {
    throw Failure("Map file " + path + " lists " + std::to_string(names.size()) +
                      " items; the data holds item " + std::to_string(largest) + ".\n",
                  1);
  }
}

}  // namespace varnel::tools
