// varnel_stream against varnel_track on the benchmark slices, bucket by bucket in both settings
// (answers, completeness, exact figures); its JSON lines against its table; named items and their
// map against the converter's; which buckets it answers; its failures and quiet ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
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
using Fields = std::vector<std::string>;

Fields fields(const std::string& line) {
  Fields out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

// The rows of a table after its header line (checked), each as the fields at columns.
std::vector<Fields> rowsOf(const std::string& text, const std::string& header,
                           const std::vector<std::size_t>& columns) {
  const std::vector<std::string> lines = splitLines(text);
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return {};
  EXPECT_EQ(lines[0], header);
  std::vector<Fields> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Fields f = fields(lines[i]);
    Fields& row = rows.emplace_back();
    for (const std::size_t c : columns) row.push_back(c < f.size() ? f[c] : "?");
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

const char kHeader[] = "bucket\tsize\titems\tmin\tmax\tunlisted_max\tcomplete";
const char kExactHeader[] =
    "bucket\tsize\titems\tmin\tmax\tunlisted_max\tcomplete\tsupport\tin_exact\tprecision\trecall";

class StreamToolTest : public testing::TempDirTest {
 protected:
  testing::ProgramRun stream(const std::string& args) {
    return testing::runProgram(".", {VARNEL_STREAM_EXE, args});
  }
  // Runs a shell command line in the working directory.
  testing::ProgramRun shell(const std::string& line) {
    return testing::runProgram(".", {"sh", "-c '" + line + "'"});
  }
};

struct SliceCase {
  const char* file;
  int items;  // numItem of the original file
  int bucketSize, window, buckets;
};

TEST_F(StreamToolTest, AnswersAreTracksBucketByBucketInBothSettings) {
  const SliceCase cases[] = {
      {"slices/mushroom.txt", 119, 20, 3, 6},
      {"slices/T10I4D100K.txt", 870, 100, 4, 10},
      {"slices/connect.txt", 129, 25, 2, 4},
  };
  for (const SliceCase& c : cases) {
    for (const bool legacySetting : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (legacySetting ? ", legacy" : ", sound"));
      mkdir("run", 0755);
      writeFile("run/data.txt", readFile(dataPath(c.file)));
      writeFile("run/configSample.txt",
                "4 3 0.01 " + std::to_string(c.items) + " 2000000000 0.5\n" +
                    "data.txt tree.txt out.txt\n" + std::to_string(c.window) + " " +
                    std::to_string(c.bucketSize) + " " + std::to_string(c.buckets - 1) + "\n0.5" +
                    (legacySetting ? " legacy\n" : "\n"));
      const testing::ProgramRun track = testing::runProgram(".", {VARNEL_TRACK_EXE, "run"});
      ASSERT_EQ(track.status, 0) << track.err;
      const testing::ProgramRun run = stream(
          "run/data.txt --format varnel --exact --top 4 --sizes 3 --items " +
          std::to_string(c.items) + " --bucket-size " + std::to_string(c.bucketSize) +
          " --window " + std::to_string(c.window) + (legacySetting ? " --setting legacy" : ""));
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      // bucket, size, items, min, max, support, in_exact of every answer itemset.
      const std::vector<Fields> answers = rowsOf(run.out, kExactHeader, {0, 1, 2, 3, 4, 7, 8});
      const std::vector<Fields> tracked = rowsOf(
          readFile("run/track_answers.tsv"),
          "bucket\tsize\titems\tmin\tmax\tsupport\tin_exact\twithin_bounds", {0, 1, 2, 3, 4, 5, 6});
      EXPECT_EQ(answers, tracked);
      EXPECT_FALSE(answers.empty());
      // Per bucket and size: unlisted_max, complete, precision and recall. A size without answer
      // itemsets has no line of the stream's.
      const std::vector<Fields> perSize = rowsOf(run.out, kExactHeader, {0, 1, 5, 6, 9, 10});
      std::vector<Fields> trackedSizes;
      for (const Fields& row :
           rowsOf(readFile("run/track.tsv"),
                  "bucket\tsize\tanswers\texact\tboth\tprecision\trecall\twithin_bounds\t"
                  "mean_width\tmax_width\tmissed\tmissed_max_support\tmean_rel_error\t"
                  "window_first\trecords\tbucket_cpu\tanswer_cpu\texact_cpu\tpeak_rss_kb\t"
                  "unlisted_max\tcomplete",
                  {0, 1, 19, 20, 5, 6, 2})) {
        if (row[6] != "0") trackedSizes.push_back(Fields(row.begin(), row.end() - 1));
      }
      std::sort(trackedSizes.begin(), trackedSizes.end());
      EXPECT_EQ(perSize, trackedSizes);
    }
  }
}

// Items whose names need escaping; every JSON line parses, and holds what the table's line holds.
TEST_F(StreamToolTest, JsonLinesParseAndMatchTheTable) {
  std::string text;
  const char* names[] = {"milk", "say \"hi\"", "back\\slash", "tab\there", "eggs", "bread"};
  for (int t = 0; t < 60; ++t) {
    std::string line;
    for (int k = 0; k < 6; ++k) {
      if ((t * 7 + k * 3) % 5 < 3) {
        // A field that holds a quote is quoted, its quotes doubled, as CSV writes it.
        std::string field = names[k];
        if (field.find('"') != std::string::npos) {
          std::string quoted = "\"";
          for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
          field = quoted + "\"";
        }
        line += std::string(line.empty() ? "" : ",") + field;
      }
    }
    text += (line.empty() ? "milk" : line) + "\n";
  }
  writeFile("in.csv", text);
  writeFile(
      "to_tsv.py",
      "import json, sys\n"
      "for line in sys.stdin:\n"
      "    o = json.loads(line)\n"
      "    items = json.dumps(o['items'], separators=(',', ':'), ensure_ascii=False)\n"
      "    cells = [o['bucket'], o['size'], items, o['min'], o['max'],\n"
      "             o['unlisted_max'], int(o['complete']), o['support'], int(o['in_exact']),\n"
      "             '' if o['precision'] is None else '%.4f' % o['precision'],\n"
      "             '' if o['recall'] is None else '%.4f' % o['recall']]\n"
      "    print('\\t'.join(str(c) for c in cells))\n");
  const std::string args =
      "in.csv --format comma --exact --top 2 --sizes 3 --bucket-size 10 "
      "--window 2";
  const testing::ProgramRun table = stream(args);
  ASSERT_EQ(table.status, 0) << table.err;
  const testing::ProgramRun json =
      shell(std::string(VARNEL_STREAM_EXE) + " " + args + " --print json | python3 to_tsv.py");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(std::string(kExactHeader) + "\n" + json.out, table.out);
  EXPECT_NE(table.out.find("\"say \\\"hi\\\"\""), std::string::npos) << table.out;
}

// Named items are numbered as they come, as the converter numbers them: the stream over the
// converted file, with the converter's map, gives the same answers; --map writes that map.
TEST_F(StreamToolTest, NamedItemsAsTheConverterNumbersThem) {
  std::string text;
  const std::string slice = readFile(dataPath("slices/chess.txt"));
  for (const std::string& line : splitLines(slice)) {
    std::istringstream words(line);
    std::string word;
    words >> word;  // the length
    std::string basket;
    for (; words >> word;) basket += (basket.empty() ? "i" : " i") + word;
    text += basket + "\n";
  }
  writeFile("in.dat", text);
  ASSERT_EQ(testing::runProgram(".", {VARNEL_CONVERT_EXE, "in.dat in.txt --map in.map"}).status, 0);
  const std::string args = " --top 3 --sizes 2 --bucket-size 30 --window 2";
  const testing::ProgramRun named =
      shell("cat in.dat | " + std::string(VARNEL_STREAM_EXE) + " - --map out.map" + args);
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(readFile("out.map"), readFile("in.map"));
  const testing::ProgramRun numbered = stream("in.txt --format varnel" + args);
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  // The numbered answers with each item named through the map.
  std::map<std::string, std::string> nameOf;
  for (const std::string& line : splitLines(readFile("in.map"))) {
    const Fields f = fields(line);
    nameOf[f[0]] = f[1];
  }
  std::string renamed;
  for (const std::string& line : splitLines(numbered.out)) {
    Fields f = fields(line);
    if (line.rfind("bucket\t", 0) != 0) {
      std::istringstream items(f[2]);
      std::string itemNames;
      for (std::string item; items >> item;) {
        itemNames += (itemNames.empty() ? "\"" : ",\"") + nameOf[item] + "\"";
      }
      f[2] = "[" + itemNames + "]";
    }
    for (std::size_t k = 0; k < f.size(); ++k) renamed += (k ? "\t" : "") + f[k];
    renamed += "\n";
  }
  EXPECT_EQ(named.out, renamed);
}

TEST_F(StreamToolTest, AnswersEveryQthBucketTheLastAndAShortOneWhenAsked) {
  // 23 baskets of buckets of 5: four full buckets (0 .. 3) and 3 baskets left.
  std::string text;
  for (int t = 0; t < 23; ++t) text += "a b" + std::string(t % 2 ? " c" : "") + "\n";
  writeFile("in.dat", text);
  const std::pair<std::string, std::string> cases[] = {
      {"", "0 1 2 3"},
      {"--every 2", "0 2 3"},
      {"--every 3", "0 3"},
      {"--every 9", "0 3"},
      {"--last-partial", "0 1 2 3 4"},
      {"--every 2 --last-partial", "0 2 3 4"},
  };
  for (const auto& [args, buckets] : cases) {
    const testing::ProgramRun run =
        stream("in.dat --top 1 --sizes 1 --bucket-size 5 --window 2 " + args);
    ASSERT_EQ(run.status, 0) << args << ": " << run.err;
    std::string answered;
    for (const Fields& row : rowsOf(run.out, kHeader, {0})) {
      answered += (answered.empty() ? "" : " ") + row[0];
    }
    EXPECT_EQ(answered, buckets) << args;
  }
  // A stream shorter than one bucket answers only when asked.
  writeFile("short.dat", "a\nb\na\n");
  EXPECT_EQ(stream("short.dat --bucket-size 5").out, std::string(kHeader) + "\n");
  // b's support 1 is the bucket's floor: nothing unlisted reaches a's 2.
  EXPECT_EQ(stream("short.dat --bucket-size 5 --last-partial --top 1 --sizes 1").out,
            std::string(kHeader) + "\n0\t1\t[\"a\"]\t2\t2\t1\t1\n");
}

TEST_F(StreamToolTest, FailsWithOneLineAndEndsQuietlyWhenItsReaderGoes) {
  writeFile("in.dat", "a b\nb c\n");
  writeFile("in.csv", "a\"b\n");
  const std::string usage = "usage: varnel_stream [FILE|-] [options]\n";
  const std::pair<std::string, std::string> cases[] = {
      {"in.dat --top 0", "--top 0: not a whole number of at least 1.\n" + usage},
      {"in.dat --window x", "--window x: not a whole number of at least 1.\n" + usage},
      {"in.dat --print xml", "unknown layout xml; known: tsv, json\n" + usage},
      {"in.dat --setting old", "unknown setting old; known: sound, legacy\n" + usage},
      {"in.dat other.dat", "unexpected argument other.dat\n" + usage},
      {"none.dat", "Can't open input file, none.dat.\n"},
      {"none.txt --format varnel", "Can't open data file, none.txt.\n"},
      {"in.dat --items 2 --bucket-size 1", "Basket 2: item 2 is beyond the 2 items given.\n"},
      {"in.dat --bucket-size 100000 --window 100000",
       "bucket size times window exceeds 2147483647.\n"},
      {"in.dat --map in.dat",
       "Can't write in.dat (the map file): it is in.dat (the input file).\n"},
  };
  for (const auto& [args, err] : cases) {
    const testing::ProgramRun run = stream(args);
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(run.err, err) << args;
    EXPECT_EQ(splitLines(run.err).size(), 1u + (err.find(usage) != std::string::npos)) << args;
  }
  const testing::ProgramRun bad = stream("in.csv --format comma --bucket-size 1");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("Invalid input file, in.csv, line 1: ", 0), 0u) << bad.err;
  EXPECT_EQ(splitLines(bad.err).size(), 1u);
  EXPECT_EQ(stream("--help").out.rfind(usage, 0), 0u);
  EXPECT_EQ(stream("--version").out.rfind("varnel_stream ", 0), 0u);

  // A reader that closes early: status 0, nothing on standard error, no map left.
  std::string many;
  for (int t = 0; t < 20000; ++t) many += "a b c" + std::to_string(t % 50) + "\n";
  writeFile("many.dat", many);
  const testing::ProgramRun closed =
      shell("(" + std::string(VARNEL_STREAM_EXE) +
            " many.dat --bucket-size 10 --map many.map; echo $? > status) | head -n 2");
  EXPECT_EQ(closed.out.rfind(std::string(kHeader) + "\n", 0), 0u);
  EXPECT_EQ(splitLines(closed.out).size(), 2u);
  EXPECT_EQ(closed.err, "");
  EXPECT_EQ(readFile("status"), "0\n");
  EXPECT_FALSE(testing::fileExists("many.map"));
}

// A bucket's answer comes out as soon as its baskets are in, before the stream goes on: the
// producer below waits (5 s at most) until the reader has seen the first answer.
TEST_F(StreamToolTest, AnswersALiveStreamAsItComes) {
  const std::pair<std::string, std::string> cases[] = {
      {"blank", "a b\\na\\n"},
      {"varnel", "2 0 1\\n1 0\\n"},
  };
  for (const auto& [format, bucket] : cases) {
    std::remove("seen");
    std::remove("late");
    const testing::ProgramRun run = shell(
        "( printf \"" + bucket + "\"; i=0; while [ ! -e seen ] && [ $i -lt 100 ]; do sleep 0.05; " +
        "i=$((i+1)); done; [ -e seen ] || echo late > late; printf \"" + bucket + "\" ) | " +
        VARNEL_STREAM_EXE + " - --format " + format + " --bucket-size 2 --top 1 --sizes 1 | " +
        "( read header; read answer; touch seen; echo \"$answer\"; cat )");
    EXPECT_EQ(run.status, 0) << format << ": " << run.err;
    EXPECT_FALSE(testing::fileExists("late")) << format;
    EXPECT_EQ(splitLines(run.out).size(), 2u) << format << ": " << run.out;
  }
}

// A run stopped while it reads leaves what it printed and nothing else: the map is written only at
// the end of the input.
TEST_F(StreamToolTest, AnInterruptedRunLeavesOnlyWhatItPrinted) {
  // The producer keeps the stream open until the file stop appears (30 s at most).
  const testing::ProgramRun run = shell(
      // The table exists before the wait looks at it.
      "mkdir out; cd out; : > ../answers.tsv; ( printf \"a b\\na\\n\"; i=0; while [ ! -e ../stop ] && [ $i -lt 600 ]; "
      "do sleep 0.05; i=$((i+1)); done ) 2>/dev/null | " +
      std::string(VARNEL_STREAM_EXE) + " - --bucket-size 2 --top 1 --sizes 1 --map items.map " +
      "> ../answers.tsv & i=0; while [ $(wc -l < ../answers.tsv) -lt 2 ] && [ $i -lt 100 ]; " +
      "do sleep 0.05; i=$((i+1)); done; kill -TERM $!; touch ../stop; wait $!; echo $?; ls -A");
  EXPECT_EQ(run.out, "143\n");  // ended by the signal; nothing in the directory
  // b's support 1 is the bucket's floor.
  EXPECT_EQ(readFile("answers.tsv"), std::string(kHeader) + "\n0\t1\t[\"a\"]\t2\t2\t1\t1\n");
}

}  // namespace
}  // namespace varnel
