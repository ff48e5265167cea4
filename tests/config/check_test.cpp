// varnel_config check: each malformed, missing or out-of-range field named with what the program
// reads instead, the data file checked, and the verdict.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config_tool.h"
#include "test_support.h"
#include "varnel.h"

namespace varnel::config {
namespace {

using testing::dataPath;
using testing::readFile;
using testing::writeFile;

// Writes small configurations into the test's directory, has checkConfig read them, and compares
// the report with what is expected. One test takes the verdict, the list of problems and the line
// the program stops with; another takes single fields, looked up by name; the last takes the notes
// about files outside the configuration's directory. The cases of a test share one directory and
// overwrite the same configuration file, so each case writes its own before the check. They also
// rely on the copy of baskets.txt made in the set-up, whose transaction count and items the
// expected messages quote.
class CheckTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: the copy below goes to a relative name and has to land in the
    // test's own directory.
    TempDirTest::SetUp();
    writeFile("baskets.txt", readFile(dataPath("../../examples/baskets.txt")));
  }
};

// The result points into the report's own fields, so it holds only while that report lives and its
// fields are unchanged. An unknown name gives null, which callers must rule out before they read
// through it.
const FieldReport* field(const CheckReport& report, const std::string& name) {
  for (const FieldReport& f : report.fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Turns a list into one text, so that a single comparison covers the number, order and wording of
// the lines, and a mismatch prints both lists whole. An empty list gives an empty text.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// examples/baskets.txt: 5000 transactions over items 0 .. 99.
TEST_F(CheckTest, VerdictsOfMalformedConfigurations) {
  struct Case {
    const char* name;
    std::string config;
    // False does not mean that the program stops: with curBucketNo missing it would run on, but
    // with a value nobody wrote.
    bool ok;
    std::vector<std::string> problems;  // all of them, in order
    // Empty when the configuration's values alone stop nothing. An item out of range in the data
    // file is listed among the problems and still leaves this empty.
    std::string programLine;
  };
  const std::string line2 = "baskets.txt tree.txt out.txt\n";
  // The first case fits the data exactly: buckets 0 .. 9 of 500 are 10 * 500 = 5000 transactions.
  // With curBucketNo 10 the run needs 11 * 500 = 5500, more than the file holds. Where curBucketNo
  // is missing, "%d" takes the 0 of "0.5" and leaves ".5", still a positive epsilon, so only the
  // missing field is reported. "1,000" is read as 1: N 10 is then above numItem, while N 1 passes
  // that test and the run stops at epsilon instead.
  const Case cases[] = {
      {"as meant", "10 4 0.01 100 5000 0.5\n" + line2 + "4 500 9\n0.5\n", true, {}, ""},
      {"all on one line",
       "10 4 0.01 100 5000 0.5 baskets.txt tree.txt out.txt 4 500 9 0.5\n",
       true,
       {},
       ""},
      {"legacy", "10 4 0.01 100 5000 0.5\n" + line2 + "4 500 9\n0.5\nlegacy\n", true, {}, ""},
      {"thousands separator",
       "10 4 0.01 1,000 5000 0.5\n" + line2 + "4 500 9\n0.5\n",
       false,
       {"numItem '1,000': malformed: not a whole number",
        "8 fields after numItem are read astray: the program takes them from the wrong text",
        "the program stops with: N > numItem"},
       "N > numItem"},
      {"thousands separator, N 1",
       "1 4 0.01 1,000 5000 0.5\n" + line2 + "4 500 9\n0.5\n",
       false,
       {"numItem '1,000': malformed: not a whole number",
        "8 fields after numItem are read astray: the program takes them from the wrong text",
        "the program stops with: epsilon must be positive"},
       "epsilon must be positive"},
      {"curBucketNo missing: the program takes 0 from epsilon's line",
       "10 4 0.01 100 5000 0.5\n" + line2 + "4 500\n0.5\n",
       false,
       {"curBucketNo: missing"},
       ""},
      {"epsilon zero",
       "10 4 0.01 100 5000 0.5\n" + line2 + "4 500 9\n0\n",
       false,
       {"epsilon '0': out of range: must be positive",
        "the program stops with: epsilon must be positive"},
       "epsilon must be positive"},
      {"N above numItem",
       "200 4 0.01 100 5000 0.5\n" + line2 + "4 500 9\n0.5\n",
       false,
       {"N '200': out of range: above numItem", "the program stops with: N > numItem"},
       "N > numItem"},
      {"bucket size zero",
       "10 4 0.01 100 5000 0.5\n" + line2 + "4 0 9\n0.5\n",
       false,
       {"bucketSize '0': out of range: must be at least 1",
        "the program stops with: bucketSize must be at least 1"},
       "bucketSize must be at least 1"},
      {"too few transactions",
       "10 4 0.01 100 5000 0.5\n" + line2 + "4 500 10\n0.5\n",
       false,
       {"data file baskets.txt holds 5000 transactions; the run reads 5500 transactions "
        "(buckets 0 .. 10 of 500)"},
       ""},
      {"items above numItem",
       "10 4 0.01 50 5000 0.5\n" + line2 + "4 500 9\n0.5\n",
       false,
       {"the program stops with: Invalid data file, baskets.txt, transaction 0: item 58 is out "
        "of range."},
       ""},
      {"no data file",
       "10 4 0.01 100 5000 0.5\nnone.txt tree.txt out.txt\n4 500 9\n0.5\n",
       false,
       {"Can't open data file, none.txt."},
       ""},
      {"output is the data file",
       "10 4 0.01 100 5000 0.5\nbaskets.txt tree.txt baskets.txt\n4 500 9\n0.5\n",
       false,
       {"the program stops with: Can't open output file, baskets.txt: it is the transaction "
        "file."},
       "Can't open output file, baskets.txt: it is the transaction file."},
      {"unused fields malformed",
       "10 4 x 100 5000 y\n" + line2 + "4 500 9\n0.5\n",
       false,
       {"8 fields after supportFraction are read astray: the program takes them from the wrong "
        "text",
        "the program stops with: N > numItem"},
       "N > numItem"},
  };
  for (const Case& c : cases) {
    writeFile("configSample.txt", c.config);
    CheckReport report;
    // The check must return normally even for a configuration the program would refuse; its
    // findings belong in the report, which the lambda fills by reference.
    auto run = testing::runCaptured([&] {
      report = checkConfig("configSample.txt");
      return 0;
    });
    // A failure here ends the whole test, since the report would mean nothing; the comparisons
    // below let the remaining cases run.
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.out;
    EXPECT_EQ(report.ok(), c.ok) << c.name;
    EXPECT_EQ(joined(report.problems), joined(c.problems)) << c.name;
    EXPECT_EQ(report.programLine, c.programLine) << c.name;
  }
}

TEST_F(CheckTest, FieldsShowWhatTheProgramReads) {
  writeFile("configSample.txt",
            "10 4 0.01 1,000 5000 0.5\nbaskets.txt tree.txt out.txt\n4 500\n0.5\nLegacy\n");
  CheckReport report;
  auto run = testing::runCaptured([&] {
    report = checkConfig("configSample.txt");
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out;
  struct Expected {
    const char* name;
    // Counted from 1 in the configuration; 0, with nothing written, marks a missing field.
    int line;
    const char* written;
    const char* reads;
    const char* remark;
  };
  // "%d" takes 1 from "1,000" and stops at the comma. No number can be read from ",000", so it
  // stays until dataFile, read as text, takes it. From there the names are shifted and the later
  // numbers meet text. noOfBucket reads 4, the same as written, and so gets no remark, while
  // bucketSize reads 200 instead of 500.
  const Expected expected[] = {
      {"N", 1, "10", "10", ""},
      {"supportFraction", 1, "0.01", "0.01", "not used"},
      {"numItem", 1, "1,000", "1", "malformed: not a whole number"},
      {"numTrans", 1, "5000", "0", "read astray after numItem"},
      {"dataFile", 2, "baskets.txt", ",000", "read astray after numItem"},
      // noOfBucket's "%d" stops at a name: the built-in values stay.
      {"noOfBucket", 3, "4", "4", ""},
      {"bucketSize", 3, "500", "200", "read astray after numItem"},
      {"curBucketNo", 0, "", "2", "missing"},
      {"setting", 5, "Legacy", "sound", "not the word legacy: the run gives sound results"},
  };
  for (const Expected& e : expected) {
    const FieldReport* f = field(report, e.name);
    ASSERT_NE(f, nullptr) << e.name;
    EXPECT_EQ(f->line, e.line) << e.name;
    EXPECT_EQ(f->written, e.written) << e.name;
    EXPECT_EQ(f->reads, e.reads) << e.name;
    EXPECT_EQ(f->remark, e.remark) << e.name;
  }
}

// The program writes where its configuration says: every file it writes or empties outside the
// configuration's directory is named, whatever the verdict.
TEST_F(CheckTest, FilesWrittenOutsideTheDirectoryAreNamed) {
  ASSERT_EQ(mkdir("run", 0755), 0);
  writeFile("run/baskets.txt", readFile("baskets.txt"));
  // The notes give absolute paths with links resolved, so the expected prefix is resolved too.
  // With a null buffer realpath allocates the result, which is freed once copied.
  char* cwd = realpath(".", nullptr);
  ASSERT_NE(cwd, nullptr);
  const std::string here = cwd;
  std::free(cwd);
  struct Case {
    std::string outFile;
    const char* link;  // debug.txt in run/ links there, or null
    std::vector<std::string> notes;
  };
  // Names count from the configuration's directory: "../x" in run/ is x one level up.
  // "sub/../out.txt" comes back inside and gets no note, though no sub is ever made there. A link
  // is judged by where it leads, even when nothing exists at that place.
  const Case cases[] = {
      {"out.txt", nullptr, {}},
      {"sub/../out.txt", nullptr, {}},
      {"../x",
       nullptr,
       {"outFile ../x is " + here +
        "/x, outside the configuration's directory: the run empties "
        "it"}},
      {"/tmp/x",
       nullptr,
       {"outFile /tmp/x is /tmp/x, outside the configuration's directory: the run empties it"}},
      {"out.txt",
       "../elsewhere.txt",
       {"debug.txt is a link to " + here +
        "/elsewhere.txt, outside the configuration's directory: the run writes it"}},
      {"out.txt", "inside.txt", {}},
  };
  for (const Case& c : cases) {
    // The link of the case before has to go, or symlink would fail on the taken name and a case
    // without a link would inherit its note. Nothing to remove is fine, so the result is not
    // checked.
    unlink("run/debug.txt");
    if (c.link != nullptr) {
      ASSERT_EQ(symlink(c.link, "run/debug.txt"), 0);
    }
    writeFile("run/configSample.txt",
              "10 4 0.01 100 5000 0.5\nbaskets.txt tree.txt " + c.outFile + "\n4 500 9\n0.5\n");
    const CheckReport report = checkConfig("run/configSample.txt");
    // Other notes may stand in the report; only those about places outside are compared.
    std::vector<std::string> notes;
    for (const std::string& note : report.notes) {
      if (note.find("outside") != std::string::npos) notes.push_back(note);
    }
    EXPECT_EQ(notes, c.notes) << c.outFile;
    // Writing outside the directory is worth a note but is no problem.
    EXPECT_TRUE(report.problems.empty()) << c.outFile;
  }
}

}  // namespace
}  // namespace varnel::config
