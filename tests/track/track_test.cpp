// varnel_track against the program itself: for every bucket q of a handful of runs, the answer
// it records is the answer block a run of varnel with curBucketNo = q prints, its window records
// are that run's Memory Usage, and its figures are those varnel_evaluate gives for that run. The
// expected values come from runs made here, so they follow the program's rules as they stand.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::splitLines;
using testing::writeFile;

// Splits a row at its tabs and keeps empty cells. std::getline yields nothing after a final tab,
// so the last empty cell is added by hand: "a\t" gives two fields, "a" and "". An empty line gives
// no fields at all.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

// Joins parts[from] up to but not including parts[to] with tabs, so a slice of a row can be
// compared with a whole line of another table. When from equals to the result is empty.
std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i == from ? "" : "\t") + parts[i];
  return out;
}

// A configuration's fields in order, as white space separates them.
std::vector<std::string> configWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Rewrites a configuration so that its run ends at curBucketNo. The words are addressed by
// position: 1 is the number of sizes, 9 the buckets in the window, 10 the bucket size, 11 the last
// bucket. At least twelve words are needed.
std::string configText(std::vector<std::string> words, int curBucketNo) {
  words[11] = std::to_string(curBucketNo);
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Line breaks go after words 5, 8, 11 and 12, which restores the four-line layout. A word
    // after epsilon, such as legacy, lands on a fifth line, and the check after the loop ends that
    // line.
    text += words[i] + (i == 5 || i == 8 || i == 11 || i == 12 ? "\n" : " ");
  }
  if (text.back() != '\n') text += "\n";
  return text;
}

struct RunCase {
  const char* name;
  std::string config;  // the configuration's text
  std::string data;    // the transaction file's text
  bool legacy;         // adds the word after epsilon
  // The step given to --every; 1 leaves the option off the command line.
  int every = 1;
};

// The word is appended as it is, so config has to end in white space; otherwise it would run into
// epsilon.
std::string withSetting(const std::string& config, bool legacySetting) {
  return legacySetting ? config + "legacy\n" : config;
}

class TrackTest : public testing::TempDirTest {
 protected:
  // Lays out a run directory under the two file names the tests rely on. The configuration must
  // name data.txt as its transaction file unless a test means otherwise.
  void makeRun(const std::string& dir, const std::string& config, const std::string& data) {
    mkdir(dir.c_str(), 0755);
    writeFile(dir + "/configSample.txt", config);
    writeFile(dir + "/data.txt", data);
  }
  // Runs varnel_track from the test's current directory, so the paths in args, and those in its
  // messages, are relative to it.
  testing::ProgramRun track(const std::string& args, bool asNobody = false) {
    testing::RunOptions options(VARNEL_TRACK_EXE, args);
    options.asNobody = asNobody;
    return testing::runProgram(".", options);
  }
  // The rows of a tab-separated file after its header, grouped by their first field (bucket).
  static std::map<int, std::vector<std::vector<std::string>>> byBucket(const std::string& path,
                                                                       const std::string& head) {
    const std::vector<std::string> lines = splitLines(readFile(path));
    // EXPECT rather than ASSERT, because the fatal form only works in functions returning void.
    // The test continues after a failure, hence the guard before lines[0].
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_EQ(lines[0], head);
    }
    std::map<int, std::vector<std::vector<std::string>>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> f = fields(lines[i]);
      // Rows keep their file order within a bucket. A bucket without rows gets no key, so callers
      // ask count() before at() where a bucket may be absent.
      rows[std::stoi(f[0])].push_back(f);
    }
    return rows;
  }
};

// The tests read cells by position in these headers: in track.tsv 1 to 11 are size to
// missed_max_support, 13 is window_first and 14 records; in track_answers.tsv 2 is items, 3 min, 4
// max, 5 support and 6 in_exact. A column moved or inserted shifts those indexes.
const char kTrackHeader[] =
    "bucket\tsize\tanswers\texact\tboth\tprecision\trecall\twithin_bounds\tmean_width\tmax_width\t"
    "missed\tmissed_max_support\tmean_rel_error\twindow_first\trecords\tbucket_cpu\tanswer_cpu\t"
    "exact_cpu\tpeak_rss_kb\tunlisted_max\tcomplete";
const char kAnswersHeader[] = "bucket\tsize\titems\tmin\tmax\tsupport\tin_exact\twithin_bounds";

// The slices of T10I4D100K and mushroom, and recorded and golden runs with several buckets, both
// settings.
std::vector<RunCase> runCases() {
  const std::string t10 = readFile(dataPath("slices/T10I4D100K.txt"));
  const std::string t10Config = readFile(dataPath("evaluate/t10_sound/configSample.txt"));
  const std::string mushroom = readFile(dataPath("slices/mushroom.txt"));
  const std::string mushroomConfig =
      "5 3 0.01 119 120 0.5\ndata.txt tree.txt out.txt\n3 20 5\n0.5\n";
  std::vector<RunCase> cases;
  for (const bool legacySetting : {false, true}) {
    cases.push_back({"t10", withSetting(t10Config, legacySetting), t10, legacySetting});
    cases.push_back(
        {"mushroom", withSetting(mushroomConfig, legacySetting), mushroom, legacySetting});
    for (const char* golden : {"golden/evict_many", "golden/window_of_one"}) {
      const std::string dir = std::string(golden) + "/";
      cases.push_back({golden,
                       withSetting(readFile(dataPath(dir + "configSample.txt")), legacySetting),
                       readFile(dataPath(dir + "data.txt")), legacySetting});
    }
  }
  for (const char* recorded : {"recorded/repeats_in_bucket", "recorded/repeats_in_bucket_legacy"}) {
    const std::string dir = std::string(recorded) + "/";
    const std::string config = readFile(dataPath(dir + "configSample.txt"));
    cases.push_back({recorded, config, readFile(dataPath(dir + "data.txt")),
                     config.find("legacy") != std::string::npos});
  }
  cases.push_back({"t10, every third", t10Config, t10, false, 3});
  return cases;
}

// The answer block the program prints, rebuilt from track_answers.tsv rows of one bucket.
std::string answerBlock(const std::vector<std::vector<std::string>>& rows, int sizes) {
  std::string text;
  for (int s = 0; s < sizes; ++s) {
    std::vector<const std::vector<std::string>*> ofSize;
    for (const auto& row : rows) {
      // The table counts sizes from 1 while the printed headings count from 0, so rows with size 1
      // go under "Size 0". A size without rows still gets its heading and "There are 0 outputs."
      if (std::stoi(row[1]) == s + 1) ofSize.push_back(&row);
    }
    text += "~~~ Size " + std::to_string(s) + " ~~~~\nThere are " + std::to_string(ofSize.size()) +
            " outputs.\n";
    for (std::size_t i = 0; i < ofSize.size(); ++i) {
      const auto& row = *ofSize[i];
      text += " *** Output " + std::to_string(i) + "\n  ";
      std::istringstream items(row[2]);
      for (std::string item; items >> item;) text += item + " ";
      text += "\tmax: " + row[4] + " and min: " + row[3] + "\n";
    }
  }
  return text;
}

// An answer block's lines with each output's item line after its size's heading, sorted: the
// same block in any order of the outputs within a size gives the same lines.
std::vector<std::string> sortedEntries(const std::string& block) {
  std::vector<std::string> entries;
  std::string heading;
  std::istringstream lines(block);
  for (std::string line; std::getline(lines, line);) {
    // Heading and count lines are kept as they are. The numbered " *** Output" lines are dropped,
    // since their numbers depend on the order being ignored. Item lines carry their heading, so an
    // itemset listed under the wrong size does not match.
    if (line.rfind("~~~ Size ", 0) == 0 || line.rfind("There are ", 0) == 0) {
      entries.push_back(line);
      if (line.rfind("~~~ Size ", 0) == 0) heading = line;
    } else if (line.rfind(" *** Output ", 0) != 0) {
      entries.push_back(heading + line);
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST_F(TrackTest, EveryBucketIsTheProgramsRunEndingThereAndItsEvaluation) {
  for (const RunCase& c : runCases()) {
    SCOPED_TRACE(std::string(c.name) + (c.legacy ? ", legacy" : ", sound"));
    // Guards the table of cases: a base configuration that already held the word would make the
    // sound case a legacy run.
    ASSERT_EQ(c.config.find("legacy") != std::string::npos, c.legacy);
    makeRun("run", c.config, c.data);
    const auto run = track("run" + (c.every > 1 ? " --every " + std::to_string(c.every) : ""));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varnel_track: wrote run/track.tsv and run/track_answers.tsv\n");
    const auto tracked = byBucket("run/track.tsv", kTrackHeader);
    const auto answers = byBucket("run/track_answers.tsv", kAnswersHeader);
    const std::vector<std::string> words = configWords(c.config);
    const int lastBucket = std::stoi(words[11]);
    const int sizes = std::stoi(words[1]);
    const int windowRows = std::stoi(words[9]);

    for (int q = 0; q <= lastBucket; ++q) {
      SCOPED_TRACE("bucket " + std::to_string(q));
      // The last bucket is recorded even when it is off the step: with a step of 3 and a last
      // bucket of 10, the buckets are 0, 3, 6, 9 and 10.
      if (q % c.every != 0 && q != lastBucket) {
        EXPECT_EQ(tracked.count(q), 0u);
        continue;
      }
      ASSERT_EQ(tracked.count(q), 1u);
      const auto& rows = tracked.at(q);
      // One row per size is expected even when the bucket has no answers, and the later rows[s]
      // relies on it.
      ASSERT_EQ(static_cast<int>(rows.size()), sizes);
      const std::string dir = "q" + std::to_string(q);
      // A fresh directory per bucket holds the same data and a configuration ending at q, so the
      // program's run there is independent of the tracked one.
      makeRun(dir, configText(words, q), c.data);
      const auto program = testing::runProgram(dir);
      ASSERT_EQ(program.status, 0) << program.out;
      // The last "Memory Usage : " line comes just before the answer block, so one search locates
      // both. The block runs from the next line to "build tree time:".
      const std::size_t memory = program.out.rfind("Memory Usage : ");
      ASSERT_NE(memory, std::string::npos);
      const std::size_t blockStart = program.out.find('\n', memory) + 1;
      const std::size_t blockEnd = program.out.find("build tree time:\n", blockStart);
      const std::vector<std::vector<std::string>> none;
      // The same itemsets with the same bounds; the rows go by true support, the program's
      // report by slot.
      EXPECT_EQ(sortedEntries(answerBlock(answers.count(q) ? answers.at(q) : none, sizes)),
                sortedEntries(program.out.substr(blockStart, blockEnd - blockStart)));
      // 15 is the length of "Memory Usage : "; what remains of the line is the record count as
      // text.
      const std::string records =
          program.out.substr(memory + 15, program.out.find('\n', memory) - memory - 15);

      const auto evaluation = testing::runProgram(dir, {VARNEL_EVALUATE_EXE, ""});
      ASSERT_EQ(evaluation.status, 0) << evaluation.out;
      const std::vector<std::string> accuracy = splitLines(readFile(dir + "/accuracy.tsv"));
      ASSERT_EQ(static_cast<int>(accuracy.size()), sizes + 1);
      for (int s = 0; s < sizes; ++s) {
        // Cells 1 to 11 of the row against a line of accuracy.tsv, whose header shifts size s to
        // line s + 1.
        EXPECT_EQ(joined(rows[s], 1, 12), accuracy[s + 1]);
        // The window's first bucket: with 3 buckets in the window, q = 5 gives 3, and q = 1 gives
        // 0 because the window is not yet full.
        EXPECT_EQ(rows[s][13], std::to_string(std::max(0, q + 1 - windowRows)));
        EXPECT_EQ(rows[s][14], records);
      }
      std::vector<std::string> tsvRows;
      if (answers.count(q)) {
        for (const auto& row : answers.at(q)) tsvRows.push_back(joined(row, 1, row.size()));
      }
      // answer.tsv's rows less its relative_support column (the sixth), which the track leaves
      // to its readers.
      std::vector<std::string> answerTsv;
      for (const std::string& line : splitLines(readFile(dir + "/answer.tsv"))) {
        std::vector<std::string> cells;
        // This stream hides the function fields() inside the loop, so the cells are split by hand.
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        if (cells.size() > 5) cells.erase(cells.begin() + 5);
        answerTsv.push_back(joined(cells, 0, cells.size()));
      }
      // The header goes last, after its own sixth cell was removed like any other line's.
      answerTsv.erase(answerTsv.begin());
      // Unlike the comparison with the printed block, this one also checks the order of the rows.
      EXPECT_EQ(tsvRows, answerTsv);
    }
    // Nothing but the two tables is added to the run directory.
    EXPECT_EQ(system("test $(ls -A run | wc -l) -eq 4"), 0);
    // The next case uses the same directory names, and files left here would upset its count of
    // four.
    system("rm -rf run q*");
  }
}

// Every itemset of size 1 .. sizes of every transaction of the window, with its support.
std::map<std::vector<int>, int> bruteForce(const std::vector<std::vector<int>>& window, int sizes) {
  std::map<std::vector<int>, int> supports;
  // Each transaction is copied because it is sorted and stripped of repeats: an item listed twice
  // counts once, and the keys come out ascending.
  for (std::vector<int> t : window) {
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    const int n = static_cast<int>(t.size());
    std::vector<int> pick;
    // Extends pick only with later items, so each subset is reached once per transaction. For {1,
    // 2, 3} and sizes 2 the order is {1}, {1,2}, {1,3}, {2}, {2,3}, {3}. It is a std::function so
    // that the lambda can call itself.
    std::function<void(int)> grow = [&](int from) {
      if (!pick.empty()) ++supports[pick];
      if (static_cast<int>(pick.size()) == sizes) return;
      for (int i = from; i < n; ++i) {
        pick.push_back(t[i]);
        grow(i + 1);
        pick.pop_back();
      }
    };
    grow(0);
  }
  return supports;
}

TEST_F(TrackTest, ExactColumnIsABruteForceTopKOverTheWindow) {
  const std::string data = readFile(dataPath("slices/T10I4D100K.txt"));
  // Buckets of 100, a window of 4, buckets 0 .. 9; K 10, sizes up to 3, no support cut.
  makeRun("run", readFile(dataPath("evaluate/t10_sound/configSample.txt")) + "legacy\n", data);
  ASSERT_EQ(track("run").status, 0);
  std::vector<std::vector<int>> transactions;
  for (const std::string& line : splitLines(data)) {
    std::istringstream in(line);
    int length = 0;
    in >> length;
    std::vector<int> items(length);
    for (int& item : items) in >> item;
    transactions.push_back(items);
  }
  const auto tracked = byBucket("run/track.tsv", kTrackHeader);
  const auto answers = byBucket("run/track_answers.tsv", kAnswersHeader);
  for (int q = 0; q <= 9; ++q) {
    SCOPED_TRACE("bucket " + std::to_string(q));
    // For q = 5 the window is transactions 200 to 599; for q = 1 it is 0 to 199.
    const int first = std::max(0, q - 3) * 100;
    const std::vector<std::vector<int>> window(transactions.begin() + first,
                                               transactions.begin() + (q + 1) * 100);
    const auto supports = bruteForce(window, 3);
    std::vector<int> kth(3, 0);
    for (int s = 0; s < 3; ++s) {
      std::vector<int> ofSize;
      for (const auto& [items, support] : supports) {
        if (static_cast<int>(items.size()) == s + 1) ofSize.push_back(support);
      }
      std::sort(ofSize.rbegin(), ofSize.rend());
      // The tenth largest support, with ties counted in: if the tenth and eleventh are both 14,
      // exact is at least 11. With fewer than ten itemsets the smallest support is used, so all
      // count; with none it is 1, so an answer of support 0 is not exact.
      kth[s] = ofSize.size() >= 10 ? ofSize[9] : (ofSize.empty() ? 1 : ofSize.back());
      const auto exact = std::count_if(ofSize.begin(), ofSize.end(),
                                       [&](int support) { return support >= kth[s]; });
      EXPECT_EQ(tracked.at(q)[s][3], std::to_string(exact)) << "size " << s + 1;
    }
    for (const auto& row : answers.at(q)) {
      std::vector<int> items;
      std::istringstream in(row[2]);
      for (int item; in >> item;) items.push_back(item);
      const auto found = supports.find(items);
      // bruteForce stores only itemsets that occur, so one it lacks has support 0 in the window.
      const int support = found == supports.end() ? 0 : found->second;
      EXPECT_EQ(row[5], std::to_string(support)) << row[2];
      EXPECT_EQ(row[6], support >= kth[items.size() - 1] ? "1" : "0") << row[2];
    }
  }
}

TEST_F(TrackTest, MapNamesTheOriginalItems) {
  makeRun("run", readFile(dataPath("golden/basic/configSample.txt")),
          readFile(dataPath("golden/basic/data.txt")));
  std::string map;
  for (int item = 0; item < 20; ++item)
    map += std::to_string(item) + " x" + std::to_string(item) + "\n";
  writeFile("items.map", map);
  ASSERT_EQ(track("run --map items.map").status, 0);
  const std::vector<std::string> lines = splitLines(readFile("run/track_answers.tsv"));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(kAnswersHeader) + "\toriginal_items");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = fields(lines[i]);
    std::string named;
    std::istringstream in(f[2]);
    // Builds the expected JSON list piece by piece: items "3 7" give ["x3 and then ","x7, and the
    // comparison adds the closing "].
    for (std::string item; in >> item;) named += (named.empty() ? "[\"x" : "\",\"x") + item;
    EXPECT_EQ(f[8], named + "\"]") << lines[i];
  }
  // --print json: the same buckets on standard output once the tables are written.
  auto json = track("run --map items.map --print json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("[\n{\"bucket\": 0,", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"original_items\": [\"x"), std::string::npos);
  EXPECT_EQ(json.out.substr(json.out.size() - 5), "]}\n]\n");

  // One name more than the run's 20 items is enough for the map to be refused.
  map += "20 x20\n";
  writeFile("items.map", map);
  auto refused = track("run --map items.map");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Map file items.map lists 21 items; the run has 20.\n");
}

TEST_F(TrackTest, BadInputEndsWithOneLineAndLeavesTheTablesAsTheyWere) {
  const std::string config = readFile(dataPath("golden/basic/configSample.txt"));
  const std::string data = readFile(dataPath("golden/basic/data.txt"));
  struct Case {
    const char* name;
    std::string config;  // empty: none
    std::string args;
    std::string line;
  };
  // The file that ends early is asked for buckets 0 to 9 of 100, which is 1000 transactions. The
  // bad configuration asks for a top 50 among 20 items.
  const Case cases[] = {
      {"no configuration", "", "run", "No configuration in run: configSample.txt is missing.\n"},
      {"not a directory", config, "run/data.txt",
       "No run directory at run/data.txt: it is not a directory.\n"},
      {"a bad configuration", "50 3 0.01 20 600 0.5\ndata.txt tree.txt out.txt\n3 100 5\n0.5\n",
       "run", "N > numItem\n"},
      {"a transaction file that ends early",
       "5 3 0.01 20 600 0.5\ndata.txt tree.txt out.txt\n3 100 9\n0.5\n", "run",
       "Invalid data file, run/data.txt, transaction 600: ends early.\n"},
      {"a bad map", config, "run --map run/data.txt",
       "Invalid map file, run/data.txt, line 1: not 'ID<TAB>NAME' with ID counting up from 0.\n"},
      {"a missing map", config, "run --map nothing.map", "Can't open map file, nothing.map.\n"},
      {"the transaction file is track.tsv",
       "5 3 0.01 20 600 0.5\ntrack.tsv tree.txt out.txt\n3 100 5\n0.5\n", "run",
       "configSample.txt names track.tsv as one of the run's files; varnel_track would overwrite "
       "it.\n"},
      {"a bad --every", config, "run --every 0",
       "--every 0: not a whole number of at least 1.\nusage: varnel_track [RUN_DIR] [options]\n"},
      {"two directories", config, "run run",
       "unexpected argument run\nusage: varnel_track [RUN_DIR] [options]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system("rm -rf run");
    makeRun("run", c.config, data);
    // makeRun has written an empty file by now; an empty config stands for no file, so it is
    // removed.
    if (c.config.empty()) std::remove("run/configSample.txt");
    // Puts real transactions under the name track.tsv, so the name is the reason for the refusal
    // and not a missing file.
    if (c.config.find("track.tsv") != std::string::npos) writeFile("run/track.tsv", data);
    // A marker for the tables of an earlier run; it has to survive each refusal unchanged.
    writeFile("run/track_answers.tsv", "earlier\n");
    const auto run = track(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(readFile("run/track_answers.tsv"), "earlier\n");
    EXPECT_EQ(system("test $(ls -A run | wc -l) -le 4"), 0) << "a temporary file was left";
  }
}

TEST_F(TrackTest, UnwritableRunDirectoryEndsBeforeTheRun) {
  makeRun("run", readFile(dataPath("golden/basic/configSample.txt")),
          readFile(dataPath("golden/basic/data.txt")));
  ASSERT_EQ(chmod("run", 0555), 0);
  // Lets another user pass through the temporary directory, which the run as nobody needs to reach
  // run.
  ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
  // Root may write regardless of the permission bits, so under root the tool is started as nobody;
  // otherwise the directory would not be unwritable to it.
  const auto run = track("run", geteuid() == 0);
  // Write permission comes back before any check or skip can leave the test, so the directory's
  // contents can be deleted afterwards.
  chmod("run", 0755);
  if (run.status == testing::kCannotRun) GTEST_SKIP() << "nobody cannot start the tool here";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Can't create output file, run/track.tsv.\n");
}

}  // namespace
}  // namespace varnel
