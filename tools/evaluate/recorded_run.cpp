/*
 * Parses the text a run left in debug.txt into a RecordedRun. Reader goes through the stream once,
 * keeps only the lines after the heading of the exact result, and then reads the exact and answer
 * blocks from those by index. The small matchers above it accept a line only if it has the
 * expected form throughout, so a truncated or altered file ends in a Failure instead of a partial
 * result.
 */
#include "recorded_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>

#include "varnel.h"

namespace varnel::evaluate {

namespace {

bool startsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The whole of text as one decimal int (an optional minus sign, then digits).
bool parseInt(const std::string& text, int& value) {
  // Eleven characters are enough for the longest int, -2147483648.
  if (text.empty() || text.size() > 11) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol would skip leading blanks and take a plus sign, so the first character is tested
  // separately. A lone "-" fails because strtol then stops at the start of the text.
  if (*end != '\0' || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
  if (v < -2147483647L - 1 || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

// "PREFIX<int>SUFFIX" as a whole line.
bool matchInt(const std::string& line, const char* prefix, const char* suffix, int& value) {
  const std::size_t p = std::strlen(prefix);
  const std::size_t s = std::strlen(suffix);
  // The length test keeps prefix and suffix from overlapping. For "There are 12 outputs." with a
  // prefix of 10 and a suffix of 9 characters, the 2 characters in between give 12.
  if (line.size() < p + s || !startsWith(line, prefix) ||
      line.compare(line.size() - s, s, suffix) != 0) {
    return false;
  }
  return parseInt(line.substr(p, line.size() - p - s), value);
}

// Items printed as "I1 I2 ... " (each followed by one space).
bool parseItems(const std::string& text, std::vector<int>& items) {
  items.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    // The last item needs its space too: "3 7 " gives 3 and 7, while "3 7" is rejected as cut off.
    if (space == std::string::npos) return false;
    int item = 0;
    if (!parseInt(text.substr(at, space - at), item)) return false;
    items.push_back(item);
    at = space + 1;
  }
  return !items.empty();
}

class Reader {
 public:
  Reader(std::istream& in, const std::string& dir) : in_(in), dir_(dir) {}

  // One pass: the bucket lines and window dumps are only counted (a run's dumps can be far larger
  // than the rest); the lines from the exact result on are kept.
  RecordedRun read() {
    RecordedRun run;
    bool afterSwitch = false;
    bool zepo = false;
    std::string text;
    while (std::getline(in_, text)) {
      if (zepo) {
        lines_.push_back(text);
        continue;
      }
      // Counts the heading of the exact result as well, so lines_[0] is line skipped_ + 1 of the
      // file.
      ++skipped_;
      int q = 0;
      if (matchInt(text, "****** Bucket ", "...", q)) {
        run.lastBucket = q;
        // Rows are counted only between a switching line and the next bucket line. Each switching
        // line starts again from 0, so the last dump decides windowRows.
        afterSwitch = false;
      } else if (text == "#### After Switching...") {
        afterSwitch = true;
        run.windowRows = 0;
      } else if (afterSwitch && startsWith(text, "   ### Bucket ")) {
        ++run.windowRows;
      } else if (text == "~~~~ ZEPO Result ~~~~~~~") {
        zepo = true;
      }
    }
    int memory = -1;
    for (int i = 0; i < size(); ++i) {
      // Keeps going after a match, because the answer follows the last such line.
      if (startsWith(lines_[i], "Memory Usage : ")) memory = i;
    }
    if (!zepo || memory < 0) fail("debug.txt holds no answer (the run did not finish)");
    readExact(0, run.exact);
    readAnswer(memory + 1, run.answer);
    return run;
  }

 private:
  int size() const { return static_cast<int>(lines_.size()); }

  [[noreturn]] void fail(const std::string& why) const {
    throw Failure("No finished run in " + dir_ + ": " + why + ".\n", 1);
  }
  [[noreturn]] void failLine(int i) const {
    fail("debug.txt line " + std::to_string(skipped_ + i + 1) +
         " is not laid out as the program writes it");
  }
  const std::string& line(int i) const {
    // Callers may ask for a line past the end; that means the run was cut short and is reported as
    // such.
    if (i >= size()) fail("debug.txt ends before the answer and the run's CPU times");
    return lines_[i];
  }

  void readExact(int i, RecordedSizes& exact) {
    for (int s = 0;; ++s) {
      int count = 0;
      std::string head = "   Size " + std::to_string(s) + ": ";
      // The first line that is not the heading of the next size ends the exact result; what
      // follows is not examined here.
      if (!matchInt(line(i), head.c_str(), "", count)) break;
      if (count < 0) failLine(i);
      ++i;
      exact.emplace_back();
      for (int j = 0; j < count; ++j, ++i) {
        const std::string& text = line(i);
        const std::size_t tab = text.find('\t');
        RecordedItemset itemset;
        // The six leading spaces are tested first, so the tab cannot lie before position 6 and the
        // length tab - 6 cannot wrap around. "      3 7 " followed by a tab and 12 gives items 3
        // and 7 with support 12.
        if (!startsWith(text, "      ") || tab == std::string::npos ||
            !parseItems(text.substr(6, tab - 6), itemset.items) ||
            !parseInt(text.substr(tab + 1), itemset.support)) {
          failLine(i);
        }
        exact.back().push_back(itemset);
      }
    }
  }

  void readAnswer(int i, RecordedSizes& answer) {
    for (int s = 0; line(i) != "build tree time:"; ++s) {
      int count = 0;
      if (line(i) != "~~~ Size " + std::to_string(s) + " ~~~~") failLine(i);
      if (!matchInt(line(i + 1), "There are ", " outputs.", count) || count < 0) failLine(i + 1);
      i += 2;
      answer.emplace_back();
      // Each output takes two lines, a numbered heading and the itemset with its bounds, hence the
      // step of 2.
      for (int j = 0; j < count; ++j, i += 2) {
        if (line(i) != " *** Output " + std::to_string(j)) failLine(i);
        const std::string& text = line(i + 1);
        const std::size_t tab = text.find("\tmax: ");
        const std::size_t and_min = text.find(" and min: ");
        RecordedItemset itemset;
        if (!startsWith(text, "  ") || tab == std::string::npos || and_min == std::string::npos ||
            !parseItems(text.substr(2, tab - 2), itemset.items) ||
            !parseInt(text.substr(tab + 6, and_min - tab - 6), itemset.max) ||
            !parseInt(text.substr(and_min + 10), itemset.min)) {
          failLine(i + 1);
        }
        answer.back().push_back(itemset);
      }
    }
    // The CPU times come after the answer, so finding both shows that the answer was written to
    // its end.
    if (!startsWith(line(i + 1), "User time : ") || !startsWith(line(i + 2), "System time : ")) {
      fail("debug.txt ends before the answer and the run's CPU times");
    }
  }

  std::istream& in_;
  std::string dir_;
  std::vector<std::string> lines_;  // from the line after "~~~~ ZEPO Result ~~~~~~~" on
  int skipped_ = 0;                 // lines up to that one
};

}  // namespace

RecordedRun parseDebug(std::istream& in, const std::string& dir) { return Reader(in, dir).read(); }

}  // namespace varnel::evaluate
