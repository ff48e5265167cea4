// A complete configuration from a transaction file and a few choices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "config_text.h"
#include "config_tool.h"
#include "flags.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::config {

namespace {

// The line is passed on as it is, so callers supply the closing newline.
[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

// The program's example asks for the top 10 itemsets of sizes 1 to 4.
constexpr long long kDefaultTop = 10;
// These defaults are long long so that std::min can take them together with the figures of the
// scan.
constexpr long long kDefaultSizes = 4;

}  // namespace

// Accepts an optional sign and one to ten digits. The digit limit keeps strtoll far from overflow,
// and the int range is tested afterwards: "+5" gives 5, "2147483648" passes the digit loop but
// returns false, and "00000000001" is refused for its length. On that late range failure value has
// already been overwritten, so callers must use it only after true.
bool parseInt(const std::string& token, long long& value) {
  std::size_t i = token.size() > 0 && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  // An empty token and a lone sign both leave no digits, which makes i equal to the size.
  if (i == token.size() || token.size() - i > 10) return false;
  for (std::size_t k = i; k < token.size(); ++k) {
    if (token[k] < '0' || token[k] > '9') return false;
  }
  value = std::strtoll(token.c_str(), nullptr, 10);
  return value >= INT32_MIN && value <= INT32_MAX;
}

bool parseFloat(const std::string& token, double& value) { return tools::parseReal(token, value); }

// The flags write straight into c through pointers, so c must stay alive and in place until
// parsing is over.
std::vector<tools::Flag> makeFlags(MakeChoices& c, bool* given) {
  std::vector<tools::Flag> flags = {
      tools::wholeFlag("top", 0, &c.top, 1, "N", "itemsets per size, the K of the answer",
                       "10, at most the file's items"),
      tools::wholeFlag("sizes", 0, &c.sizes, 1, "K", "largest itemset size (expectedK)",
                       "4, at most the longest transaction"),
      tools::wholeFlag("bucket-size", 0, &c.bucketSize, 1, "B", "transactions per bucket"),
      tools::wholeFlag("window", 0, &c.window, 1, "W", "buckets in the window (noOfBucket)"),
      tools::wholeFlag("buckets", 0, &c.buckets, 1, "Q", "buckets processed",
                       "as many as the file fills"),
      tools::positiveTextFlag("epsilon", &c.epsilon, "E", "error parameter of the bounds"),
      tools::switchFlag("force", 0, &c.force, "overwrite an existing configuration"),
  };
  if (given != nullptr) {
    for (tools::Flag& flag : flags) {
      // The capture copies the old handler before the assignment replaces it, so the wrapper calls
      // the original and not itself. *given is set before the value is examined, so it becomes
      // true even if the handler then refuses the value.
      flag.take = [given, take = flag.take](const std::string& value) {
        *given = true;
        return take(value);
      };
    }
  }
  return flags;
}

std::string configText(const std::string& dataName, const std::string& lineName,
                       const DataFigures& data, const MakeChoices& c) {
  // This comes first because the figures below count only when the scan succeeded.
  if (!data.failure.empty()) fail(data.failure + "\n");
  // The program reads names up to white space.
  for (char ch : lineName) {
    if (std::string(" \t\n\r\v\f").find(ch) != std::string::npos) {
      fail("Data file name '" + tools::shown(lineName) +
           "' holds white space, which the program cannot read.\n");
    }
  }
  if (data.numItem < 1) fail("Data file " + tools::shown(dataName) + " holds no items.\n");
  // Only the default is capped: with 6 items an unset top becomes 6, while an explicit 10 stays 10
  // and is refused below.
  const long long top = c.top > 0 ? c.top : std::min(kDefaultTop, data.numItem);
  // A longest transaction of 7 items gives the default 4, and one of 2 items gives 2.
  const long long sizes =
      c.sizes > 0 ? c.sizes : std::max(1LL, std::min(kDefaultSizes, data.longest));
  // Sizes above the longest transaction hold no itemset; the default is capped there already.
  if (sizes > data.longest) {
    fail("--sizes " + std::to_string(sizes) + " is above the file's longest transaction, of " +
         std::to_string(data.longest) + " items.\n");
  }
  if (top > data.numItem) {
    fail("--top " + std::to_string(top) + " is above the file's " + std::to_string(data.numItem) +
         " items.\n");
  }
  // Integer division drops a partial last bucket: 2500 transactions in buckets of 1000 fill 2. The
  // bucket size must not be zero here.
  const long long fills = data.transactions / c.bucketSize;
  const long long buckets = c.buckets > 0 ? c.buckets : fills;
  if (fills == 0) {
    // The program reads whole buckets only: a file shorter than one gives it nothing to read.
    fail("Data file " + tools::shown(dataName) + " holds " + std::to_string(data.transactions) +
         " transactions, fewer than one bucket of " + std::to_string(c.bucketSize) +
         ", and the program reads whole buckets only: give --bucket-size " +
         std::to_string(std::max(1LL, data.transactions)) + " or less.\n");
  }
  // With those 2 full buckets, asking for 3 is refused rather than reduced.
  if (buckets < 1 || buckets > fills) {
    fail("Data file " + tools::shown(dataName) + " holds " + std::to_string(data.transactions) +
         " transactions: " + std::to_string(fills) + " buckets of " + std::to_string(c.bucketSize) +
         ", not " + std::to_string(buckets) + ".\n");
  }
  // fills * bucketSize <= transactions, which the file's count keeps far below 2^31 only when
  // the file is small enough; the program's own limit is checked here.
  if (buckets * c.bucketSize > INT32_MAX || c.window * c.bucketSize > INT32_MAX ||
      data.transactions > INT32_MAX) {
    fail("bucketSize times noOfBucket or the buckets exceed 2147483647.\n");
  }
  tools::ConfigFields fields;
  fields.N = top;
  fields.expectedK = sizes;
  fields.numItem = data.numItem;
  // This is the whole count of the file, including transactions beyond the last full bucket: 2500
  // in the example, not 2000.
  fields.numTrans = data.transactions;
  fields.dataFile = lineName;
  fields.noOfBucket = c.window;
  fields.bucketSize = c.bucketSize;
  // The number of the last bucket counts from 0, so 2 buckets give 1. The check above guarantees
  // at least one bucket, which keeps this from going negative.
  fields.curBucketNo = buckets - 1;
  fields.epsilon = c.epsilon;
  return tools::configFileText(fields);
}

void refuseOverwrite(const std::string& path, bool force) {
  struct stat info;
  // lstat does not follow symbolic links, so a link whose target is gone still counts as existing.
  // With force set the path is not looked up at all.
  if (!force && lstat(path.c_str(), &info) == 0) {
    fail(path + " exists; --force overwrites it.\n");
  }
}

void writeConfigFile(const std::string& path, const std::string& text) {
  tools::writeWholeFile(path, text);
}

}  // namespace varnel::config
