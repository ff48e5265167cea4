// A complete configuration from a transaction file and a few choices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "config_tool.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::config {

namespace {

[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// The program's example asks for the top 10 itemsets of sizes 1 to 4.
constexpr long long kDefaultTop = 10;
constexpr long long kDefaultSizes = 4;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next white-space separated token; false at the end of the file.
bool nextToken(std::FILE* in, std::string& token) {
  token.clear();
  int c;
  while ((c = std::getc(in)) != EOF && isSpace(c)) {
  }
  if (c == EOF) return false;
  do {
    token.push_back(static_cast<char>(c));
  } while ((c = std::getc(in)) != EOF && !isSpace(c));
  return true;
}

}  // namespace

bool parseInt(const std::string& token, long long& value) {
  std::size_t i = token.size() > 0 && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  if (i == token.size() || token.size() - i > 10) return false;
  for (std::size_t k = i; k < token.size(); ++k) {
    if (token[k] < '0' || token[k] > '9') return false;
  }
  value = std::strtoll(token.c_str(), nullptr, 10);
  return value >= INT32_MIN && value <= INT32_MAX;
}

bool parseFloat(const std::string& token, double& value) {
  if (token.empty()) return false;
  for (char c : token) {
    // Decimal notation only: "nan", "inf" and hexadecimal floats are no intended values.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  char* end = nullptr;
  errno = 0;
  float f = std::strtof(token.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(f)) return false;
  value = f;
  return true;
}

DataFigures scanDataFile(const std::string& path, long long maxTransactions) {
  // The program's own rule, looked at without opening (a FIFO would wait for a writer), and
  // again on what was opened, without waiting, in case the name changed in between.
  checkDataFileKind(path);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failCantOpenDataFile(path);
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    failDataFileKind(path, "is not a regular file");
  }
  std::unique_ptr<std::FILE, FileCloser> in(fdopen(fd, "rb"));
  if (!in) {
    close(fd);
    failCantOpenDataFile(path);
  }
  DataFigures data;
  std::string token;
  long long value = 0;
  long long maxItem = -1;
  while ((maxTransactions < 0 || data.transactions < maxTransactions) &&
         nextToken(in.get(), token)) {
    if (!parseInt(token, value) || value < 0) {
      data.problem = "its length '" + tools::shown(token) + "' is not a count";
      break;
    }
    const long long length = value;
    for (long long k = 0; k < length && data.problem.empty(); ++k) {
      if (!nextToken(in.get(), token)) {
        data.problem = "it ends early";
      } else if (!parseInt(token, value) || value < 0) {
        data.problem = "item '" + tools::shown(token) + "' is not an item";
      } else if (value > maxItem) {
        maxItem = value;
      }
    }
    if (!data.problem.empty()) break;
    if (length > data.longest) data.longest = length;
    ++data.transactions;
  }
  data.problemTransaction = data.transactions;
  data.numItem = maxItem + 1;
  return data;
}

bool takeMakeOption(int argc, char** argv, int& i, MakeChoices& c, const char* usage) {
  const std::string arg = argv[i];
  if (arg == "--force") {
    c.force = true;
    return true;
  }
  struct Number {
    const char* name;
    long long* value;
    long long least;
  };
  const Number numbers[] = {{"--top", &c.top, 1},
                            {"--sizes", &c.sizes, 1},
                            {"--bucket-size", &c.bucketSize, 1},
                            {"--window", &c.window, 1},
                            {"--buckets", &c.buckets, 1}};
  const bool isEpsilon = arg == "--epsilon";
  const Number* number = nullptr;
  for (const Number& n : numbers) {
    if (arg == n.name) number = &n;
  }
  if (number == nullptr && !isEpsilon) return false;
  if (i + 1 == argc) fail(arg + " needs a value.\n" + usage);
  const std::string value = argv[++i];
  if (isEpsilon) {
    double e = 0;
    if (!parseFloat(value, e) || !(e > 0))
      fail("--epsilon " + value + ": not a positive number.\n");
    c.epsilon = value;
    return true;
  }
  long long v = 0;
  if (!parseInt(value, v) || v < number->least) {
    fail(arg + " " + value + ": not a whole number of at least " + std::to_string(number->least) +
         ".\n");
  }
  *number->value = v;
  return true;
}

std::string configText(const std::string& dataName, const DataFigures& data, const MakeChoices& c) {
  if (!data.problem.empty()) {
    fail("Invalid data file, " + dataName + ", transaction " +
         std::to_string(data.problemTransaction) + ": " + data.problem + ".\n");
  }
  // The program reads names up to white space.
  for (char ch : dataName) {
    if (std::string(" \t\n\r\v\f").find(ch) != std::string::npos) {
      fail("Data file name '" + tools::shown(dataName) +
           "' holds white space, which the program cannot read.\n");
    }
  }
  if (data.numItem < 1) fail("Data file " + dataName + " holds no items.\n");
  const long long top = c.top > 0 ? c.top : std::min(kDefaultTop, data.numItem);
  const long long sizes =
      c.sizes > 0 ? c.sizes : std::max(1LL, std::min(kDefaultSizes, data.longest));
  if (top > data.numItem) {
    fail("--top " + std::to_string(top) + " is above the file's " + std::to_string(data.numItem) +
         " items.\n");
  }
  const long long fills = data.transactions / c.bucketSize;
  const long long buckets = c.buckets > 0 ? c.buckets : fills;
  if (buckets < 1 || buckets > fills) {
    fail("Data file " + dataName + " holds " + std::to_string(data.transactions) +
         " transactions: " + std::to_string(fills) + " buckets of " + std::to_string(c.bucketSize) +
         ", not " + std::to_string(buckets) + ".\n");
  }
  // fills * bucketSize <= transactions, which the file's count keeps far below 2^31 only when
  // the file is small enough; the program's own limit is checked here.
  if (buckets * c.bucketSize > INT32_MAX || c.window * c.bucketSize > INT32_MAX ||
      data.transactions > INT32_MAX) {
    fail("bucketSize times noOfBucket or the buckets exceed 2147483647.\n");
  }
  std::string text;
  text += std::to_string(top) + " " + std::to_string(sizes) + " 0.01 " +
          std::to_string(data.numItem) + " " + std::to_string(data.transactions) + " 0.5\n";
  text += dataName + " tree.txt out.txt\n";
  text += std::to_string(c.window) + " " + std::to_string(c.bucketSize) + " " +
          std::to_string(buckets - 1) + "\n";
  text += c.epsilon + "\n";
  return text;
}

void refuseOverwrite(const std::string& path, bool force) {
  struct stat info;
  if (!force && lstat(path.c_str(), &info) == 0) {
    fail(path + " exists; --force overwrites it.\n");
  }
}

void writeConfigFile(const std::string& path, const std::string& text) {
  tools::writeWholeFile(path, text);
}

}  // namespace varnel::config
