// The varnel_evaluate command on recorded runs of the T10I4D100K slice. The expected figures come
// from a separate brute-force count over the window (every itemset of every transaction), not
// from the tool: precision, recall and the bounds of the legacy run fall below 1, those of the
// sound run hold everywhere.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "test_support.h"

namespace varnel {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::writeFile;

// The result includes "." and "..", which does no harm because callers compare one listing with
// another. The set sorts the names, so the order in which readdir returns them doesn't matter.
std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  // A directory that can't be opened gives an empty set rather than a failure, so a wrong path
  // shows up only in the comparison made with the result.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) names.insert(entry->d_name);
    closedir(d);
  }
  return names;
}

// Runs the command as a separate program and judges it by exit status, output and the files it
// leaves. Paths are relative to the working directory, and every recorded run goes into the same
// directory "run", so a test that loops over cases has to remove it after each one.
class EvaluateCliTest : public testing::TempDirTest {
 protected:
  // A run directory "run" holding a recorded run: its configSample.txt and debug.txt from
  // tests/data/evaluate/NAME and the slice as data.txt.
  void recordedRun(const std::string& name) {
    // The result of mkdir is not checked. If "run" already exists, only the three files below are
    // rewritten and anything else in it stays, such as tables from an earlier case.
    mkdir("run", 0755);
    writeFile("run/configSample.txt", readFile(dataPath("evaluate/" + name + "/configSample.txt")));
    writeFile("run/debug.txt", readFile(dataPath("evaluate/" + name + "/debug.txt")));
    writeFile("run/data.txt", readFile(dataPath("slices/T10I4D100K.txt")));
  }

  // Runs varnel_evaluate with args (quoted for the shell) from the directory cd.
  testing::ProgramRun run(const std::string& args, const std::string& cd = ".") {
    // args is one string that may hold several words, such as "run --map items.map"; an empty
    // string runs the command without an argument.
    return testing::runProgram(cd, {VARNEL_EVALUATE_EXE, args});
  }

  // Compared together with the rows as the whole of accuracy.tsv, so column order and the final
  // newline count. Precision is both / answers and recall is both / exact: in the legacy run's
  // size 2, 12 / 24 = 0.5000 and 12 / 23 = 0.5217, which leaves 23 - 12 = 11 missed.
  static constexpr const char* kAccuracyHeader =
      "size\tanswers\texact\tboth\tprecision\trecall\twithin_bounds\tmean_width\tmax_width\t"
      "missed\tmissed_max_support\n";
};

TEST_F(EvaluateCliTest, FiguresOfRecordedRuns) {
  struct Case {
    const char* name;
    const char* accuracy;
    const char* summarySize2;
    // Each is searched for as a substring; its closing newline pins the last column, so a row with
    // further columns would not match.
    std::vector<const char*> answerRows;  // rows answer.tsv must hold
  };
  // In the answer rows, relative support is the support over the 400 transactions of the window:
  // 11 / 400 = 0.027500 for the pair 191 297. Its min and max are both 9, so a support of 11 lies
  // outside the bounds and the last column is 0, although the pair is in the exact result.
  const Case cases[] = {
      // Buckets of 100: a pair or triple of support 1 in a bucket is left out of its list, so
      // every bucket that lacks an itemset adds up to 1 to its max.
      {"t10_sound",
       "1\t10\t10\t10\t1.0000\t1.0000\t10\t0.0000\t0\t0\t\n"
       "2\t142\t23\t23\t0.1620\t1.0000\t142\t2.2958\t3\t0\t\n"
       "3\t710\t10\t10\t0.0141\t1.0000\t710\t2.8972\t3\t0\t\n",
       "size 2: 142 answers, 23 exact, 23 in both, precision 0.1620, recall 1.0000, bounds hold "
       "for 142 of 142, mean width 2.2958, 0 exact missed\n",
       {"3\t55 413 652\t5\t7\t5\t0.012500\t0\t1\n", "2\t31 445\t5\t7\t6\t0.015000\t1\t1\n"}},
      // The legacy exact run over this window is not exact: the sound one finds 11 pairs of the
      // true top 10 (with ties) that the answer leaves out.
      {"t10_legacy",
       "1\t10\t10\t10\t1.0000\t1.0000\t10\t0.0000\t0\t0\t\n"
       "2\t24\t23\t12\t0.5000\t0.5217\t14\t0.0000\t0\t11\t7\n"
       "3\t31\t10\t10\t0.3226\t1.0000\t25\t0.0000\t0\t0\t\n",
       "size 2: 24 answers, 23 exact, 12 in both, precision 0.5000, recall 0.5217, bounds hold for "
       "14 of 24, mean width 0.0000, 11 exact missed (largest support 7)\n",
       {"2\t191 297\t9\t9\t11\t0.027500\t1\t0\n", "2\t55 652\t5\t5\t5\t0.012500\t0\t1\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recordedRun(c.name);
    // Taken before the command runs, so that the listing afterwards shows exactly which files it
    // added.
    const std::set<std::string> before = filesIn("run");
    const std::string debug = readFile("run/debug.txt");
    auto result = run("run");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find(c.summarySize2), std::string::npos) << result.out;
    // One summary line for each of the three sizes and nothing else.
    EXPECT_EQ(testing::splitLines(result.out).size(), 3u) << result.out;
    EXPECT_EQ(readFile("run/accuracy.tsv"), std::string(kAccuracyHeader) + c.accuracy);
    const std::string answer = readFile("run/answer.tsv");
    // Without a newline, find gives npos, npos + 1 wraps to 0 and the empty string fails the
    // comparison.
    EXPECT_EQ(answer.substr(0, answer.find('\n') + 1),
              "size\titems\tmin\tmax\tsupport\trelative_support\tin_exact\twithin_bounds\n");
    for (const char* row : c.answerRows) EXPECT_NE(answer.find(row), std::string::npos) << row;
    // Sizes ascending, true supports descending within a size.
    const auto lines = testing::splitLines(answer);
    for (std::size_t k = 2; k < lines.size(); ++k) {
      // stoi stops at the first tab, so it reads just the leading size column.
      const int size = std::stoi(lines[k]);
      const int previousSize = std::stoi(lines[k - 1]);
      EXPECT_LE(previousSize, size) << lines[k];
      if (size != previousSize) continue;
      auto supportOf = [](const std::string& line) {
        std::size_t at = 0;
        // Steps past four tabs, over size, items, min and max. For "2\t31 445\t5\t7\t6..." it ends
        // at the 6, the support.
        for (int field = 0; field < 4; ++field) at = line.find('\t', at) + 1;
        return std::stoi(line.substr(at));
      };
      EXPECT_GE(supportOf(lines[k - 1]), supportOf(lines[k])) << lines[k];
    }

    // Only the two tables are new; the run's own files are as they were. From inside the run
    // directory, without an argument, the figures are the same.
    std::set<std::string> after = before;
    after.insert({"answer.tsv", "accuracy.tsv"});
    EXPECT_EQ(filesIn("run"), after);
    EXPECT_EQ(readFile("run/debug.txt"), debug);
    // Equal output also means that the summary can't mention the run directory, which is given
    // differently in the two calls.
    auto inside = run("", "run");
    EXPECT_EQ(inside.status, 0);
    EXPECT_EQ(inside.out, result.out);
    // Otherwise the next case's first listing would already hold both tables and could not show
    // that they are new.
    std::system("rm -r run");
  }
}

TEST_F(EvaluateCliTest, MapAddsTheOriginalItems) {
  recordedRun("t10_legacy");
  std::string map;
  // One line for each of the run's 870 items. Item i becomes 1000 + i, so 191 297 must appear as
  // 1191 and 1297.
  for (int item = 0; item < 870; ++item) {
    map += std::to_string(item) + " " + std::to_string(1000 + item) + "\n";
  }
  writeFile("items.map", map);
  auto result = run("run --map items.map");
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string answer = readFile("run/answer.tsv");
  EXPECT_EQ(answer.substr(0, answer.find('\n') + 1),
            "size\titems\tmin\tmax\tsupport\trelative_support\tin_exact\twithin_bounds\t"
            "original_items\n");
  EXPECT_NE(answer.find("2\t191 297\t9\t9\t11\t0.027500\t1\t0\t[\"1191\",\"1297\"]\n"),
            std::string::npos);

  // The same figures as JSON on standard output; the tables as before.
  auto json = run("run --map items.map --print json");
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(readFile("run/answer.tsv"), answer);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(json.out.rfind("{\"window_transactions\": 400,\n \"sizes\": [", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("{\"size\": 2, \"items\": [191, 297], \"original_items\": "
                          "[\"1191\",\"1297\"], \"min\": 9, \"max\": 9, \"support\": 11, "
                          "\"relative_support\": 0.027500, \"in_exact\": true, "
                          "\"within_bounds\": false}"),
            std::string::npos)
      << json.out;

  // A map of another file, longer or shorter, would name the items wrongly.
  for (const auto& [file, text, count] :
       {std::tuple<const char*, std::string, int>{"short.map", "0 5\n", 1},
        {"long.map", map + "870 x\n", 871}}) {
    // The long map is the full one plus a line, 870 + 1 = 871, so a single extra entry is enough
    // for refusal.
    writeFile(file, text);
    auto refused = run(std::string("run --map ") + file);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Map file " + std::string(file) + " lists " + std::to_string(count) +
                               " items; the run has 870.\n");
  }
}

// Every case starts from a fresh copy of the sound run, spoils it in one way and expects exactly
// one line on standard error, nothing on standard output and no table written.
TEST_F(EvaluateCliTest, BadInputIsOneLineAndStatusOne) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* line;
  };
  // Replaces the whole file. The cases change one number each: expectedK is the second on the
  // first line; noOfBucket, bucketSize and curBucketNo are the three on the third line.
  auto config = [](const std::string& text) { writeFile("run/configSample.txt", text); };
  auto debugUpTo = [](const std::string& marker) {
    const std::string text = readFile("run/debug.txt");
    // Cuts at the last occurrence of the marker and drops the marker too. If it were absent, the
    // text would stay whole and the case would fail on its expected line.
    writeFile("run/debug.txt", text.substr(0, text.rfind(marker)));
  };
  const Case cases[] = {
      {"no debug.txt", [] { std::remove("run/debug.txt"); },
       "No finished run in run: debug.txt is missing.\n"},
      {"no configuration", [] { std::remove("run/configSample.txt"); },
       "No finished run in run: configSample.txt is missing.\n"},
      {"run stopped before its answer", [&] { debugUpTo("Memory Usage : "); },
       "No finished run in run: debug.txt holds no answer (the run did not finish).\n"},
      {"run stopped before its times", [&] { debugUpTo("User time : "); },
       "No finished run in run: debug.txt ends before the answer and the run's CPU times.\n"},
      {"an answer line edited",
       [] {
         std::string text = readFile("run/debug.txt");
         // Both strings are six characters long, so only the space after the colon changes and the
         // line count stays the same.
         text.replace(text.find("\tmax: "), 6, "\tmax:x");
         writeFile("run/debug.txt", text);
       },
       "No finished run in run: debug.txt line 216 is not laid out as the program writes it.\n"},
      {"curBucketNo edited",
       [&] { config("10 3 0.01 870 1000 0.5\ndata.txt tree.txt out.txt\n4 100 8\n0.5\n"); },
       "debug.txt does not match configSample.txt: the run ended at bucket 9, curBucketNo is 8.\n"},
      {"noOfBucket edited",
       [&] { config("10 3 0.01 870 1000 0.5\ndata.txt tree.txt out.txt\n5 100 9\n0.5\n"); },
       "debug.txt does not match configSample.txt: the run's window held 4 buckets, the "
       "configuration's holds 5.\n"},
      {"expectedK edited",
       [&] { config("10 2 0.01 870 1000 0.5\ndata.txt tree.txt out.txt\n4 100 9\n0.5\n"); },
       "debug.txt does not match configSample.txt: the run answered 3 sizes, expectedK is 2.\n"},
      {"bucketSize edited",
       [&] { config("10 3 0.01 870 1000 0.5\ndata.txt tree.txt out.txt\n4 90 9\n0.5\n"); },
       "The exact result over the window differs from debug.txt's: data.txt or configSample.txt "
       "changed since the run.\n"},
      {"a transaction of the window edited",
       [] {
         std::string data = readFile("run/data.txt");
         // Transaction 700 (in the window 600 .. 999) becomes one holding only the most frequent
         // item.
         std::size_t at = 0;
         // Moves past 700 newlines, which leaves at on the first character of transaction 700,
         // counted from 0.
         for (int t = 0; t < 700; ++t) at = data.find('\n', at) + 1;
         // The newline is kept, so later transactions keep their numbers. The new text is the
         // count 1 followed by item 316.
         data.replace(at, data.find('\n', at) - at, "1 316");
         writeFile("run/data.txt", data);
       },
       "The exact result over the window differs from debug.txt's: data.txt or configSample.txt "
       "changed since the run.\n"},
      {"legacy run, the word taken out of its configuration",
       [] { writeFile("run/debug.txt", readFile(dataPath("evaluate/t10_legacy/debug.txt"))); },
       "The exact result over the window differs from debug.txt's: data.txt or configSample.txt "
       "changed since the run.\n"},
      {"no data file", [] { std::remove("run/data.txt"); },
       "Can't open data file, run/data.txt.\n"},
      {"debug.txt a directory",
       [] {
         // mkdir fails while a file of that name exists, so the file has to go first.
         std::remove("run/debug.txt");
         mkdir("run/debug.txt", 0755);
       },
       "No finished run in run: debug.txt is not a regular file.\n"},
      {"debug.txt a FIFO",
       [] {
         std::remove("run/debug.txt");
         // Opening a FIFO for reading normally blocks until a writer comes, so a command that
         // opened it without checking its type would hang here.
         mkfifo("run/debug.txt", 0644);
       },
       "No finished run in run: debug.txt is not a regular file.\n"},
      {"answer.tsv a FIFO", [] { mkfifo("run/answer.tsv", 0644); },
       "Can't write run/answer.tsv: it is not a regular file.\n"},
      {"accuracy.tsv a directory, answer.tsv not written either",
       [] { mkdir("run/accuracy.tsv", 0755); },
       "Can't write run/accuracy.tsv: it is not a regular file.\n"},
      {"the map a FIFO", [] { mkfifo("run/map.txt", 0644); },
       "Can't open map file, run/map.txt: is not a regular file.\n"},
      {"output file named answer.tsv",
       [&] { config("10 3 0.01 870 1000 0.5\ndata.txt tree.txt answer.tsv\n4 100 9\n0.5\n"); },
       "configSample.txt names answer.tsv as one of the run's files; varnel_evaluate would "
       "overwrite it.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recordedRun("t10_sound");
    c.spoil();
    // Only the map case creates this file, so its presence selects the arguments.
    const bool map = testing::fileExists("run/map.txt");
    auto result = run(map ? "run --map run/map.txt" : "run");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.line);
    EXPECT_EQ(result.out, "");
    struct stat info;
    // The path may exist only as the directory a case made itself; a regular file would mean a
    // table was written despite the error. The next check does the same for the FIFO.
    EXPECT_TRUE(stat("run/accuracy.tsv", &info) != 0 || S_ISDIR(info.st_mode));
    EXPECT_TRUE(stat("run/answer.tsv", &info) != 0 || S_ISFIFO(info.st_mode));
    std::system("rm -r run");
  }
  // The loop has removed "run"; without an argument the message names the current directory as
  // ".".
  EXPECT_EQ(run("").err, "No finished run in .: configSample.txt is missing.\n");
}

// No recorded run is set up, so these errors must be reported without needing a run directory. In
// "a b" the first word is taken as RUN_DIR and the second is one too many.
TEST_F(EvaluateCliTest, OptionErrorsNameTheWord) {
  const std::string usage = "usage: varnel_evaluate [RUN_DIR] [options]\n";
  const std::pair<const char*, std::string> cases[] = {
      {"a b", "unexpected argument b"},
      {"--map", "--map needs a value (FILE)"},
      {"-x", "unknown option -x"},
      {"run --mpa a", "unknown option --mpa (did you mean --map?)"},
  };
  for (const auto& [args, line] : cases) {
    auto result = run(args);
    EXPECT_EQ(result.status, 1) << args;
    EXPECT_EQ(result.err, line + "\n" + usage) << args;
    EXPECT_EQ(result.out, "") << args;
  }
  // Asking for help is not an error: the text goes to standard output with status 0.
  auto help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--map FILE"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("example:"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace varnel
