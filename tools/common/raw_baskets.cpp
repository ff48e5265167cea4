#include "raw_baskets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "safe_file.h"

namespace varnel::tools {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The numbers of one line; false when a token is no whole number.
bool numbersOf(const std::string& line, std::vector<long long>& numbers) {
  numbers.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end == at) break;
    std::size_t from = at;
    if (line[from] == '+') ++from;
    long long value = 0;
    const auto parsed = std::from_chars(line.data() + from, line.data() + end, value);
    if (parsed.ec != std::errc() || parsed.ptr != line.data() + end) return false;
    numbers.push_back(value);
    at = end;
  }
  return true;
}

// Whether no token of line is a number: a line of column names, not a transaction with a typo.
bool noNumberIn(const std::string& line) {
  std::vector<long long> one;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end > at && numbersOf(line.substr(at, end - at), one)) return false;
    at = end;
  }
  return true;
}

// The whole lines of the first kSniffBytes of the file at path (a last line the look cut short
// left out), without their line ends. False when it is no regular file or cannot be read: only a
// regular file is looked into, opened without waiting (a FIFO would wait for a writer); what is
// not one is refused by the reading that follows.
bool firstLines(const std::string& path, std::vector<std::string>& lines) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::FILE* in = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) in = fdopen(fd, "rb");
  if (in == nullptr) {
    close(fd);
    return false;
  }
  std::string text(kSniffBytes, '\0');
  text.resize(std::fread(&text[0], 1, text.size(), in));
  const bool whole = std::feof(in) != 0;
  std::fclose(in);
  lines.clear();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      if (!whole) break;
      end = text.size();
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

}  // namespace

std::string headerLineOf(const std::string& path, const std::string& name) {
  std::vector<std::string> lines;
  if (!firstLines(path, lines)) return "";
  std::vector<long long> numbers;
  long long headerLine = 0;
  std::string header;
  int after = 0;
  for (std::size_t k = 0; after < kSniffLines && k < lines.size(); ++k) {
    const std::string& lineText = lines[k];
    const auto line = static_cast<long long>(k + 1);
    const bool numeric = numbersOf(lineText, numbers);
    if (numeric && numbers.empty()) continue;  // blank
    if (headerLine == 0) {
      if (numeric || !noNumberIn(lineText)) return "";
      headerLine = line;
      header = lineText;
      if (!header.empty() && header.back() == '\r') header.pop_back();
      continue;
    }
    if (!numeric) return "";
    ++after;
  }
  if (after == 0) return "";
  return name + " line " + std::to_string(headerLine) + " looks like a header line ('" +
         shown(header) +
         "'): the program reads numbers only; remove the line, or convert the file with "
         "varnel_convert --header";
}

std::string rawBasketsLine(const std::string& path, const std::string& name) {
  std::vector<std::string> lines;
  if (!firstLines(path, lines)) return "";

  long long left = 0;  // items still to come of the transaction being read
  int looked = 0;
  int aligned = 0;
  int firstBad = 0;
  long long badCount = 0;
  long long badLength = 0;
  std::vector<long long> numbers;
  for (std::size_t k = 0; looked < kSniffLines && k < lines.size(); ++k) {
    const int line = static_cast<int>(k + 1);
    if (!numbersOf(lines[k], numbers)) return "";
    if (numbers.empty()) continue;
    const bool startsOne = left == 0;
    for (long long number : numbers) {
      if (left > 0) {
        --left;
      } else if (number < 0) {
        return "";
      } else {
        left = number;
      }
    }
    ++looked;
    if (left == 0) {
      ++aligned;
    } else if (startsOne && firstBad == 0) {
      firstBad = line;
      badCount = static_cast<long long>(numbers.size()) - 1;
      badLength = numbers[0];
    }
  }
  if (looked < 2 || 2 * aligned >= looked || firstBad == 0) return "";
  return name + " does not look like length-prefixed transactions: line " +
         std::to_string(firstBad) + " has " + std::to_string(badCount) +
         (badCount == 1 ? " number" : " numbers") + " after a length of " +
         std::to_string(badLength) + "; convert it with varnel_convert";
}

}  // namespace varnel::tools
