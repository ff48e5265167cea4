#include "raw_baskets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <vector>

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

}  // namespace

std::string rawBasketsLine(const std::string& path, const std::string& name) {
  // Only a regular file is looked into, opened without waiting: a FIFO would wait for a writer.
  // What is not one is refused by the reading that follows.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat info {};
  std::FILE* in = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) in = fdopen(fd, "rb");
  if (in == nullptr) {
    close(fd);
    return "";
  }
  std::string text(kSniffBytes, '\0');
  text.resize(std::fread(&text[0], 1, text.size(), in));
  const bool whole = std::feof(in) != 0;
  std::fclose(in);

  long long left = 0;  // items still to come of the transaction being read
  int looked = 0;
  int aligned = 0;
  int firstBad = 0;
  long long badCount = 0;
  long long badLength = 0;
  std::vector<long long> numbers;
  std::size_t at = 0;
  for (int line = 1; looked < kSniffLines && at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      if (!whole) break;  // a line the look cut short
      end = text.size();
    }
    if (!numbersOf(text.substr(at, end - at), numbers)) return "";
    at = end + 1;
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
