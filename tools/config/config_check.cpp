// The strict reading of a configuration: every field against what the program reads from it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "config_tool.h"
#include "fptN20.h"
#include "paths.h"
#include "raw_baskets.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::config {

namespace {

// Decides how a token is judged: kInt by parseInt, kFloat by parseFloat, while a kName is taken as
// it stands and cannot be malformed.
enum class Kind { kInt, kFloat, kName };

// One expected field. Its index in kSlots is also its index in the arrays of ProgramRead, in
// placed, value and valid, and in report.fields.
struct Slot {
  int line;  // where the field is described
  const char* name;
  Kind kind;
  const char* unused;  // non-null: why the value does not matter
};

// The order is the order in the file, and the functions below use the positions as bare numbers: 0
// N, 3 numItem, 4 numTrans, 6 dataFile, 9 noOfBucket, 10 bucketSize, 11 curBucketNo, 12 epsilon.
// Inserting or moving an entry means changing all of those uses.
constexpr Slot kSlots[] = {
    {1, "N", Kind::kInt, nullptr},
    {1, "expectedK", Kind::kInt, nullptr},
    {1, "supportFraction", Kind::kFloat, "not used"},
    {1, "numItem", Kind::kInt, nullptr},
    {1, "numTrans", Kind::kInt, nullptr},
    {1, "decreaseRate", Kind::kFloat, "not used"},
    {2, "dataFile", Kind::kName, nullptr},
    {2, "treeFile", Kind::kName, "not used"},
    {2, "outFile", Kind::kName, nullptr},
    {3, "noOfBucket", Kind::kInt, nullptr},
    {3, "bucketSize", Kind::kInt, nullptr},
    {3, "curBucketNo", Kind::kInt, nullptr},
    {4, "epsilon", Kind::kFloat, nullptr},
};
constexpr int kSlotCount = sizeof kSlots / sizeof kSlots[0];
constexpr int kFieldsOnLine[5] = {0, 6, 3, 3, 1};

struct Token {
  std::string text;
  int line;
};

// strchr also finds the terminating null of its string, so a null byte has to be excluded by hand;
// it counts as part of a token.
bool isSpace(char c) { return std::strchr(" \t\n\r\v\f", c) != nullptr && c != '\0'; }

// Tokens of the non-empty lines, each with its line number.
std::vector<std::vector<Token>> readLines(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) throw Failure("Can't open config. file, " + path + ".\n", 1);
  std::vector<std::vector<Token>> lines;
  std::vector<Token> current;
  std::string token;
  int line = 1;
  auto endToken = [&] {
    if (!token.empty()) current.push_back({token, line});
    token.clear();
  };
  // The file was at most kConfigSizeLimit bytes when looked at; a file grown since is read no
  // further.
  long left = kConfigSizeLimit;
  for (int c; left-- > 0 && (c = std::getc(in.get())) != EOF;) {
    if (c == '\n') {
      endToken();
      if (!current.empty()) lines.push_back(current);
      current.clear();
      ++line;
    } else if (isSpace(static_cast<char>(c))) {
      endToken();
    } else {
      token.push_back(static_cast<char>(c));
    }
  }
  endToken();
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// Six significant digits hide the rounding to float: 0.01 held as a float prints as 0.01, not
// 0.00999999977648.
std::string show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The fields as the program has read them (varnel_input), the first two lines read again for
// the support fraction, which it does not keep.
struct ProgramRead {
  // Each array has an entry for every slot, but only the one that fits the slot's kind carries a
  // value; the others stay 0 or empty.
  long long ints[kSlotCount] = {};
  double floats[kSlotCount] = {};
  std::string names[kSlotCount];
  bool legacy = false;
  // The message of the Failure that ended the reading, without its newline; empty when the input
  // was accepted.
  std::string stopLine;
};

struct FreeResolved {
  void operator()(char* p) const { std::free(p); }
};

// path as it resolves, links followed, or empty when it does not.
std::string resolved(const std::string& path) {
  std::unique_ptr<char, FreeResolved> real(realpath(path.c_str(), nullptr));
  return real ? std::string(real.get()) : std::string();
}

// The file the program opens as name from dir, links followed: the file itself when it exists,
// else the name in its directory as that resolves; empty when neither resolves.
std::string fileOpenedAs(const std::string& dir, const std::string& name) {
  const std::string path = name[0] == '/' ? name : dir + "/" + name;
  const std::string file = resolved(path);
  if (!file.empty()) return file;
  const std::string parent = resolved(tools::dirOf(path));
  return parent.empty() ? "" : (parent == "/" ? "" : parent) + "/" + tools::baseOf(path);
}

// Notes on the files the run writes or empties that lie outside dir, where the configuration
// sits and the program runs: the out file (which any path can name) and the reports (which
// follow a link at their names).
void noteFilesOutside(const std::string& dir, const std::string& outName,
                      std::vector<std::string>& notes) {
  const std::string home = resolved(dir);
  if (home.empty()) return;
  const auto outside = [&](const std::string& file) {
    return !file.empty() && file.compare(0, home.size() + 1, home == "/" ? "/" : home + "/") != 0;
  };
  if (!outName.empty()) {
    const std::string file = fileOpenedAs(dir, outName);
    if (outside(file)) {
      notes.push_back("outFile " + tools::shown(outName) + " is " + tools::shown(file) +
                      ", outside the configuration's directory: the run empties it");
    }
  }
  for (const char* report : kReportFiles) {
    struct stat info;
    if (lstat((dir + "/" + report).c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
    // A link to a file yet to be made names it by the link's text.
    std::string file = resolved(dir + "/" + report);
    char text[4096];
    const ssize_t length = readlink((dir + "/" + report).c_str(), text, sizeof text);
    if (file.empty() && length > 0 && static_cast<std::size_t>(length) < sizeof text) {
      file = fileOpenedAs(dir, std::string(text, static_cast<std::size_t>(length)));
    }
    if (outside(file)) {
      notes.push_back(std::string(report) + " is a link to " + tools::shown(file) +
                      ", outside the configuration's directory: the run writes it");
    }
  }
}

// Calls the program's own input code instead of imitating it, so the report cannot drift from what
// a run does. That code works on global run parameters and relative names, hence the change of
// directory and the reset before and after.
ProgramRead readAsTheProgram(const std::string& dir, const std::string& base) {
  ProgramRead read;
  char previous[4096];
  // The current directory has to be known before it is left, or there would be no way back; the
  // short-circuit keeps that order.
  if (getcwd(previous, sizeof previous) == nullptr || chdir(dir.c_str()) != 0) {
    throw Failure("Can't enter the directory of the configuration, " + dir + ".\n", 1);
  }
  resetRunParameters();
  // A Failure here is a finding, not the end of the check: whatever the parameters hold at that
  // point is still copied and reported beside the written text.
  try {
    varnel_input(base);
    checkDataFileKind(dataFile);
    checkOutputFileIsNoInput(base);
  } catch (const Failure& failure) {
    read.stopLine = failure.line();
    if (!read.stopLine.empty() && read.stopLine.back() == '\n') read.stopLine.pop_back();
  }
  // Has to come before the return to the previous directory, because base is a name relative to
  // dir.
  ConfigHead head;
  if (std::FILE* fp = std::fopen(base.c_str(), "r")) {
    readConfigHead(fp, head);
    std::fclose(fp);
  }
  if (chdir(previous) != 0) throw Failure("Can't return to " + std::string(previous) + ".\n", 1);
  // Laid out in slot order, with 0 in the places of the fields that are not whole numbers.
  const long long ints[] = {N, expectedK, 0,          numItem,    numTrans,    0, 0,
                            0, 0,         noOfBucket, bucketSize, curBucketNo, 0};
  for (int s = 0; s < kSlotCount; ++s) read.ints[s] = ints[s];
  read.floats[2] = head.supportFraction;
  read.floats[5] = decreaseRate;
  // parseFloat rounds the written token to float, so epsilon is narrowed the same way; otherwise a
  // value such as 0.1 could compare unequal to itself.
  read.floats[12] = static_cast<float>(epsilon);
  read.names[6] = dataFile;
  read.names[7] = treeFile;
  read.names[8] = outFile;
  read.legacy = legacy;
  // Everything needed must have been copied into read by now, since this clears the parameters for
  // whoever uses them next.
  resetRunParameters();
  return read;
}

// Which token stands for each field: by the lines described when every line holds at most its
// fields, otherwise in order, as the program reads them. Returns the tokens left after epsilon.
std::vector<Token> placeTokens(const std::vector<std::vector<Token>>& lines,
                               std::vector<const Token*>& placed, CheckReport& report) {
  // The pointers refer into lines, which must therefore stay alive and unchanged as long as placed
  // is used.
  placed.assign(kSlotCount, nullptr);
  // Placing by line confines a gap to its own line: with "3 100" as the third line only
  // curBucketNo is missing, and epsilon is still found on the fourth. One surplus token on any of
  // the four lines, or fewer than four lines, switches to placing in order.
  bool byLine = lines.size() >= 4;
  for (int l = 1; byLine && l <= 4; ++l) {
    if (static_cast<int>(lines[l - 1].size()) > kFieldsOnLine[l]) byLine = false;
  }
  std::vector<Token> rest;
  if (byLine) {
    int s = 0;
    for (int l = 1; l <= 4; ++l) {
      for (int f = 0; f < kFieldsOnLine[l]; ++f, ++s) {
        if (f < static_cast<int>(lines[l - 1].size())) placed[s] = &lines[l - 1][f];
      }
    }
    for (std::size_t l = 4; l < lines.size(); ++l) {
      rest.insert(rest.end(), lines[l].begin(), lines[l].end());
    }
    return rest;
  }
  std::vector<const Token*> all;
  for (const auto& line : lines) {
    for (const Token& token : line) all.push_back(&token);
  }
  // With all fields on a single line, the first 13 tokens fill the slots and a fourteenth becomes
  // rest[0], the setting.
  for (int s = 0; s < kSlotCount && s < static_cast<int>(all.size()); ++s) placed[s] = all[s];
  for (std::size_t k = kSlotCount; k < all.size(); ++k) rest.push_back(*all[k]);
  // An empty file has nothing out of place; every field is reported as missing instead.
  if (all.empty()) return rest;
  report.notes.push_back(
      "the fields do not stand on the lines described (6, 3, 3 and 1 of them); the program "
      "reads them in order, and so does this check");
  return rest;
}

// Judges only fields whose token could be parsed. A failed range marks the field bad but keeps an
// earlier remark, so "read astray" or the first range message stands.
void checkRanges(CheckReport& report, const long long* value, const bool* valid) {
  auto need = [&](int s, bool ok, const std::string& what) {
    if (!valid[s] || ok) return;
    FieldReport& field = report.fields[s];
    field.bad = true;
    if (field.remark.empty()) field.remark = what;
  };
  need(0, value[0] >= 1, "out of range: must be at least 1");
  // N is compared with numItem only when numItem was parsed; otherwise N would be blamed for a
  // number that is not there.
  need(0, !valid[3] || value[0] <= value[3], "out of range: above numItem");
  need(1, value[1] >= 1, "out of range: must be at least 1");
  need(3, value[3] >= 1, "out of range: must be at least 1");
  need(4, value[4] >= 1, "out of range: must be at least 1");
  need(9, value[9] >= 1, "out of range: must be at least 1");
  need(10, value[10] >= 1, "out of range: must be at least 1");
  // curBucketNo is the 0-based index of the last bucket, so 0 means one bucket and is allowed.
  need(11, value[11] >= 0, "out of range: must be at least 0");
}

// A count that may pass what 64 bits hold, kept as a long double and shown whole.
std::string countText(long double count) {
  if (count >= 1e18L) return "more than 10^18";
  char text[32];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(count + 0.5L));
  return text;
}

long double choose(long long n, long long r) {
  if (r < 0 || r > n) return 0;
  long double c = 1;
  for (long long i = 1; i <= r; ++i) c = c * static_cast<long double>(n - r + i) / i;
  return c;
}

// Transactions with at least as many items as a size, beyond which their pairs are not compared:
// so many long transactions make a size's N-th support 1 unlikely, and the comparison slow.
constexpr std::size_t kMostPairedTransactions = 4000;
// An answer of more itemsets than this is named before the run.
constexpr long double kLargeAnswer = 1e6L;

// The sizes whose answer in the exact run over the window (every itemset tied with the N-th
// support) can pass kLargeAnswer itemsets, from the window's transactions as sets. An itemset
// that two transactions hold lies in their intersection, so the pairs' intersections bound how
// many itemsets of size s have a support of 2 or more; when that is below N, the N-th support of
// size s is 1 and the answer holds every itemset of that size, up to the sum over the
// transactions of (length choose s).
void checkAnswerSizes(const std::string& path, const ProgramRead& read, CheckReport& report) {
  const long long bucket = read.ints[10];
  const long long rows = std::min(read.ints[9], read.ints[11] + 1);
  const long long first = (read.ints[11] + 1 - rows) * bucket;
  const long long count = rows * bucket;
  const long long sizes = read.ints[1];
  const long long n = std::min(read.ints[0], read.ints[3]);
  TransactionReader reader;
  if (!reader.open(path, static_cast<int>(read.ints[3]),
                   read.legacy ? Repeats::kKeep : Repeats::kDrop)) {
    return;
  }
  std::vector<std::vector<int>> window;
  try {
    reader.skipTo(static_cast<int>(first));
    std::vector<int> items;
    for (long long t = 0; t < count; ++t) {
      reader.next(items);
      std::sort(items.begin(), items.end());
      items.erase(std::unique(items.begin(), items.end()), items.end());
      window.push_back(items);
    }
  } catch (const Failure&) {
    return;  // checkData has named the file's fault
  }
  long long longest = 0;
  for (const auto& t : window) longest = std::max<long long>(longest, t.size());
  // The smallest size whose long transactions are few enough to pair.
  long long from = 2;
  for (;; ++from) {
    std::size_t holding = 0;
    for (const auto& t : window) holding += static_cast<long long>(t.size()) >= from ? 1 : 0;
    if (holding <= kMostPairedTransactions || from > longest) break;
  }
  if (from > std::min(sizes, longest)) return;
  std::vector<const std::vector<int>*> paired;
  for (const auto& t : window) {
    if (static_cast<long long>(t.size()) >= from) paired.push_back(&t);
  }
  // Pairs by the size of their intersection.
  std::vector<long long> shared(static_cast<std::size_t>(longest) + 1, 0);
  for (std::size_t i = 0; i < paired.size(); ++i) {
    for (std::size_t j = i + 1; j < paired.size(); ++j) {
      const std::vector<int>& x = *paired[i];
      const std::vector<int>& y = *paired[j];
      std::size_t common = 0;
      for (std::size_t a = 0, b = 0; a < x.size() && b < y.size();) {
        if (x[a] < y[b]) {
          ++a;
        } else if (y[b] < x[a]) {
          ++b;
        } else {
          ++common;
          ++a;
          ++b;
        }
      }
      ++shared[common];
    }
  }
  for (long long s = from; s <= std::min(sizes, longest); ++s) {
    long double twice = 0;
    for (long long k = s; k <= longest; ++k) twice += shared[k] * choose(k, s);
    if (twice >= static_cast<long double>(n)) continue;
    long double all = 0;
    for (const auto& t : window) all += choose(static_cast<long long>(t.size()), s);
    if (all <= kLargeAnswer) continue;
    report.problems.push_back(
        "size " + std::to_string(s) + ": the exact run's answer can reach " + countText(all) +
        " itemsets (its N-th support is 1: fewer than N = " + std::to_string(n) +
        " of its itemsets lie in two transactions of the window)");
  }
}

// Whether the data file can be read for the run; the problems found go to report.
bool checkData(const std::string& dir, const ProgramRead& read, CheckReport& report) {
  const std::string& name = read.names[6];
  const std::string path = name.empty() || name[0] == '/' || dir == "." ? name : dir + "/" + name;
  const std::string header = tools::headerLineOf(path, name);
  const std::string raw = header.empty() ? tools::rawBasketsLine(path, name) : header;
  if (!raw.empty()) {
    report.problems.push_back(raw);
    return false;
  }
  const long long bucket = read.ints[10];
  const long long needed = (read.ints[11] + 1) * bucket;
  DataFigures data;
  try {
    data = tools::scanTransactions(path, static_cast<int>(read.ints[3]), needed);
  } catch (const Failure& failure) {
    std::string line = failure.line();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    report.problems.push_back(line);
    return false;
  }
  const std::string runs = "the run reads " + std::to_string(needed) +
                           " transactions (buckets 0 .. " + std::to_string(read.ints[11]) + " of " +
                           std::to_string(bucket) + ")";
  bool readable = false;
  if (!data.failure.empty()) {
    // The program opens the file by the name the configuration gives.
    std::string line = data.failure;
    const std::string opened = "Invalid data file, " + path + ",";
    if (line.compare(0, opened.size(), opened) == 0) {
      line.replace(0, opened.size(), "Invalid data file, " + name + ",");
    }
    report.problems.push_back("the program stops with: " + line);
  } else if (data.transactions < needed) {
    report.problems.push_back("data file " + tools::shown(name) + " holds " +
                              std::to_string(data.transactions) + " transactions; " + runs);
  } else {
    report.notes.push_back("data file " + tools::shown(name) + ": " + runs + ", items 0 .. " +
                           std::to_string(data.numItem - 1));
    readable = true;
  }
  const long long window = std::min(read.ints[9], read.ints[11] + 1) * bucket;
  if (read.ints[4] <= window) {
    report.notes.push_back("numTrans " + std::to_string(read.ints[4]) + " is not above the " +
                           std::to_string(window) +
                           " transactions of a window: an itemset of two or more items with "
                           "that support or more is never listed");
  }
  if (readable) checkAnswerSizes(path, read, report);
  return readable;
}

}  // namespace

CheckReport checkConfig(const std::string& path) {
  CheckReport report;
  // The program's rules for a configuration (a regular file of at most 1 MiB) come before any
  // read: a device would never end, and a FIFO would wait for a writer.
  checkConfigKind(path);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) throw Failure("Can't open config. file, " + path + ".\n", 1);
  const std::string dir = tools::dirOf(path);
  const ProgramRead read = readAsTheProgram(dir, tools::baseOf(path));
  // A file the program will not read at all has no fields to report.
  if (!S_ISREG(info.st_mode) || info.st_size > kConfigSizeLimit) {
    throw Failure(read.stopLine + "\n", 1);
  }
  const auto lines = readLines(path);
  std::vector<const Token*> placed;
  const std::vector<Token> rest = placeTokens(lines, placed, report);

  long long value[kSlotCount] = {};
  bool valid[kSlotCount] = {};
  std::string firstWrong;  // the first field the program cannot read as written
  int astray = 0;
  for (int s = 0; s < kSlotCount; ++s) {
    const Slot& slot = kSlots[s];
    FieldReport field;
    field.name = slot.name;
    if (slot.kind == Kind::kName) {
      field.reads = read.names[s];
    } else if (slot.kind == Kind::kInt) {
      field.reads = std::to_string(read.ints[s]);
    } else {
      field.reads = show(read.floats[s]);
    }
    const Token* token = placed[s];
    if (token == nullptr) {
      field.remark = "missing";
      field.bad = slot.unused == nullptr;
    } else {
      field.line = token->line;
      field.written = token->text;
      double f = 0;
      if (slot.kind == Kind::kInt && !parseInt(token->text, value[s])) {
        field.remark = "malformed: not a whole number";
        field.bad = slot.unused == nullptr;
      } else if (slot.kind == Kind::kFloat && !parseFloat(token->text, f)) {
        field.remark = "malformed: not a number";
        field.bad = slot.unused == nullptr;
      } else {
        valid[s] = true;
        const bool same = slot.kind == Kind::kName  ? read.names[s] == token->text
                          : slot.kind == Kind::kInt ? read.ints[s] == value[s]
                                                    : static_cast<float>(f) == read.floats[s];
        if (!same) {
          field.remark = "read astray" + (firstWrong.empty() ? "" : " after " + firstWrong);
          field.bad = true;
          ++astray;
        } else if (slot.unused != nullptr) {
          field.remark = slot.unused;
        }
      }
    }
    if (firstWrong.empty() &&
        (field.bad || field.remark.compare(0, 9, "malformed") == 0 || field.remark == "missing")) {
      firstWrong = field.name;
    }
    report.fields.push_back(field);
  }
  double epsilonValue = 0;
  if (valid[12] && parseFloat(placed[12]->text, epsilonValue) && !(epsilonValue > 0)) {
    report.fields[12].bad = true;
    report.fields[12].remark = "out of range: must be positive";
  }
  checkRanges(report, value, valid);

  FieldReport setting;
  setting.name = "setting";
  setting.reads = read.legacy ? "legacy" : "sound";
  if (!rest.empty()) {
    setting.line = rest[0].line;
    setting.written = rest[0].text;
    if (rest[0].text != "legacy") {
      setting.remark = "not the word legacy: the run gives sound results";
    }
    if (rest.size() > 1) {
      report.notes.push_back("the text from line " + std::to_string(rest[1].line) + " on ('" +
                             tools::shown(rest[1].text) + "' ...) is ignored");
    }
  }
  report.fields.push_back(setting);
  noteFilesOutside(dir, read.names[8], report.notes);

  for (const FieldReport& field : report.fields) {
    if (field.bad && field.remark.compare(0, 11, "read astray") != 0) {
      report.problems.push_back(
          field.name + (field.written.empty() ? "" : " '" + tools::shown(field.written) + "'") +
          ": " + field.remark);
    }
  }
  if (astray > 0) {
    report.problems.push_back(std::to_string(astray) + (astray == 1 ? " field" : " fields") +
                              (firstWrong.empty() ? "" : " after " + firstWrong) +
                              (astray == 1 ? " is" : " are") +
                              " read astray: the program takes them from the wrong text");
  }
  report.programLine = read.stopLine;
  if (!read.stopLine.empty()) {
    report.problems.push_back("the program stops with: " + read.stopLine);
  } else {
    checkData(dir, read, report);
  }
  return report;
}

void printCheckReport(std::FILE* out, const std::string& path, const CheckReport& report) {
  std::fprintf(out, "%s\n", path.c_str());
  std::fprintf(out, "  %-5s %-16s %-16s %-16s\n", "line", "field", "written", "program reads");
  for (const FieldReport& f : report.fields) {
    const std::string line = f.line > 0 ? std::to_string(f.line) : "-";
    std::fprintf(out, "  %-5s %-16s %-16s %-16s%s%s\n", line.c_str(), f.name.c_str(),
                 f.written.empty() ? "-" : tools::shown(f.written).c_str(),
                 tools::shown(f.reads).c_str(), f.remark.empty() ? "" : "  ", f.remark.c_str());
  }
  for (const std::string& note : report.notes) std::fprintf(out, "note: %s\n", note.c_str());
  for (const std::string& problem : report.problems) {
    std::fprintf(out, "problem: %s\n", problem.c_str());
  }
  std::fprintf(out, "%s\n",
               report.ok() ? "verdict: the program runs as written"
                           : "verdict: the program will not run as written");
}

}  // namespace varnel::config
