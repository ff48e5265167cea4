// The configuration reader: field order across lines, what a missing or malformed field leaves
// behind, and every check with its exact line.
#include <cstdio>
#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel {
namespace {

using testing::runCaptured;
using testing::writeFile;

class ConfigTest : public testing::TempDirTest {
 protected:
  // Writes text as configSample.txt and reads it; returns the captured output and status.
  testing::GuardedRun read(const std::string& text) {
    writeFile("configSample.txt", text);
    return runCaptured([] {
      varnel_input("configSample.txt");
      return 0;
    });
  }
};

TEST_F(ConfigTest, FourLinesSetEveryParameter) {
  auto run = read("5 3 0.01 20 600 0.25\ndata.txt tree.txt out.txt\n3 100 5\n0.1\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(N, 5);
  EXPECT_EQ(expectedK, 3);
  EXPECT_EQ(numItem, 20);
  EXPECT_EQ(numTrans, 600);
  EXPECT_FLOAT_EQ(decreaseRate, 0.25f);
  EXPECT_EQ(dataFile, "data.txt");
  EXPECT_EQ(treeFile, "tree.txt");
  EXPECT_EQ(outFile, "out.txt");
  EXPECT_EQ(noOfBucket, 3);
  EXPECT_EQ(bucketSize, 100);
  EXPECT_EQ(curBucketNo, 5);
  EXPECT_EQ(epsilon, 0.10000000149011612);  // read as a float, then widened
  EXPECT_EQ(topK, 5);
  EXPECT_EQ(noOfTrans, 600);
  EXPECT_EQ(noOfItem, 20);
  EXPECT_EQ(oldThreshold, 600);
  EXPECT_EQ(noOfSlot, 7);
  EXPECT_EQ(m, 800);
  EXPECT_EQ(noOfSkip, 0);
}

TEST_F(ConfigTest, LineBreaksAreOrdinaryWhiteSpace) {
  for (const char* text : {"5 3 0.01 20 600 0.5 data.txt tree.txt out.txt 3 100 5 0.5",
                           "5\n3\n0.01\n20\n600\n0.5\ndata.txt\ntree.txt\n\nout.txt\n3\n100\n5\n"
                           "0.5\ntrailing words are ignored\n"}) {
    resetRunParameters();
    auto run = read(text);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(N, 5);
    EXPECT_EQ(outFile, "out.txt");
    EXPECT_EQ(noOfBucket, 3);
    EXPECT_EQ(bucketSize, 100);
    EXPECT_EQ(curBucketNo, 5);
    EXPECT_EQ(epsilon, 0.5);
  }
}

TEST_F(ConfigTest, NamesOfAnyLengthAreKeptWhole) {
  const std::string longName(1000, 'd');
  auto run = read("1 1 0 5 10 0\n" + longName + " " + longName + "t " + longName + "o\n1 1 0\n1\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(dataFile, longName);
  EXPECT_EQ(treeFile, longName + "t");
  EXPECT_EQ(outFile, longName + "o");
}

// The names of line 2 as readConfigHead reads them: each ends at white space of any kind (left
// unread) or at the end of the file; a name the file does not reach keeps its value; a NUL byte
// ends what is kept of a name, though the rest of it is still read past.
TEST_F(ConfigTest, NamesEndAtWhiteSpaceOrTheEndOfTheFile) {
  struct NameCase {
    std::string afterLineOne;
    std::string data, tree, out;
    int next;  // the character left unread, EOF at the end
  };
  const NameCase cases[] = {
      {"a.txt\tb.txt\vc.txt\f7", "a.txt", "b.txt", "c.txt", '\f'},
      {"\n\n  a.txt\r\nb.txt c.txt", "a.txt", "b.txt", "c.txt", EOF},
      {"only.txt", "only.txt", "keep-t", "keep-o", EOF},
      {"d.txt t.txt   \n", "d.txt", "t.txt", "keep-o", EOF},
      {"   ", "keep-d", "keep-t", "keep-o", EOF},
      {std::string("da\0ta.txt t.txt o\0.txt\n", 23), "da", "t.txt", "o", '\n'},
      {"\xe9t\xe9.txt t o", "\xe9t\xe9.txt", "t", "o", EOF},
  };
  for (const NameCase& c : cases) {
    writeFile("head.txt", "1 2 0.5 3 4 0.5 " + c.afterLineOne);
    FILE* fp = std::fopen("head.txt", "r");
    ASSERT_NE(fp, nullptr);
    ConfigHead head;
    head.dataFile = "keep-d";
    head.treeFile = "keep-t";
    head.outFile = "keep-o";
    readConfigHead(fp, head);
    const int next = std::fgetc(fp);
    std::fclose(fp);
    EXPECT_EQ(head.numTrans, 4);
    EXPECT_EQ(head.dataFile, c.data) << c.afterLineOne;
    EXPECT_EQ(head.treeFile, c.tree) << c.afterLineOne;
    EXPECT_EQ(head.outFile, c.out) << c.afterLineOne;
    EXPECT_EQ(next, c.next) << c.afterLineOne;
  }
}

TEST_F(ConfigTest, FileStoppingAfterLineTwoKeepsBuiltinBucketValues) {
  // The epsilon check then ends the run, but everything before it has been set.
  auto run = read("4 2 0 9 77 0\nd.txt t.txt o.txt\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "epsilon must be positive\n");
  EXPECT_EQ(noOfBucket, 4);
  EXPECT_EQ(bucketSize, 200);
  EXPECT_EQ(curBucketNo, 2);
  EXPECT_EQ(topK, 4);
  EXPECT_EQ(noOfTrans, 77);
}

TEST_F(ConfigTest, MalformedFieldStopsItsLineAndTheNextReadGoesOnFromThere) {
  // ".5" is no integer: the bucket values stay built-in and the same ".5" becomes epsilon.
  auto run = read("4 2 0 9 77 0\nd.txt t.txt o.txt\n.5\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(noOfBucket, 4);
  EXPECT_EQ(bucketSize, 200);
  EXPECT_EQ(curBucketNo, 2);
  EXPECT_EQ(epsilon, 0.5);
}

TEST_F(ConfigTest, FloatReadStopsInsideAToken) {
  // "1e5.3" gives 100000 for the last field of line 1; ".3" is left for line 2's first name.
  auto run = read("4 2 0 9 77 1e5.3 t.txt o.txt\n2 10 3\n0.5\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(decreaseRate, 100000.0f);
  EXPECT_EQ(dataFile, ".3");
  EXPECT_EQ(treeFile, "t.txt");
  EXPECT_EQ(outFile, "o.txt");
  EXPECT_EQ(noOfBucket, 2);
}

// The setting: the word right after epsilon, read as the fields are. Only the word "legacy" itself
// asks for the first-described rules; whatever else may stand there keeps sound results.
struct SettingCase {
  const char* name;
  const char* afterEpsilon;  // text following "0.5" in the file
  bool legacy;
};

class SettingTest : public ConfigTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingTest, OnlyTheWordLegacyAfterEpsilonAsksForTheFirstRules) {
  legacy = !GetParam().legacy;  // the read must set it either way
  auto run = read(std::string("5 3 0.01 20 600 0.25\ndata.txt tree.txt out.txt\n3 100 5\n0.5") +
                  GetParam().afterEpsilon);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(epsilon, 0.5);
  EXPECT_EQ(legacy, GetParam().legacy);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SettingTest,
    ::testing::Values(SettingCase{"Absent", "\n", false},
                      SettingCase{"AbsentWithoutLineEnd", "", false},
                      SettingCase{"LegacyOnTheFifthLine", "\nlegacy\n", true},
                      SettingCase{"LegacyOnEpsilonsLine", " legacy", true},
                      SettingCase{"LegacyAfterBlankLines", "\n\n  \tlegacy", true},
                      SettingCase{"LegacyThenMoreText", "\nlegacy # figures of 2019\n", true},
                      SettingCase{"LegacyGluedToEpsilon", "legacy\n", true},
                      SettingCase{"TrailingComment", "\n# the usual run\n", false},
                      SettingCase{"LongerWord", "\nlegacyish\n", false},
                      SettingCase{"SevenLetters", "\nlegacy2\n", false},
                      SettingCase{"OtherCase", "\nLegacy\n", false},
                      SettingCase{"LegacyAsSecondWord", "\nsound legacy\n", false}),
    [](const ::testing::TestParamInfo<SettingCase>& paramInfo) { return paramInfo.param.name; });

TEST_F(ConfigTest, NoSettingWordWhenTheFileStopsEarly) {
  // Nothing follows a malformed bucket line: epsilon reads ".5" and the setting finds no word.
  legacy = true;
  auto run = read("4 2 0 9 77 0\nd.txt t.txt o.txt\n.5\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(legacy);
}

TEST_F(ConfigTest, MissingFile) {
  auto run = runCaptured([] {
    varnel_input("configSample.txt");
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Can't open config. file, configSample.txt.\n");
}

struct CheckCase {
  const char* text;
  const char* line;  // nullptr: accepted
};

class ConfigCheckTest : public ConfigTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConfigCheckTest, PrintsItsLineAndEndsWithStatusOne) {
  const CheckCase& c = GetParam();
  auto run = read(c.text);
  if (c.line == nullptr) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ConfigCheckTest,
    ::testing::Values(
        CheckCase{"20 3 0 20 600 0 d t o 3 100 5 0.5", nullptr},  // N = numItem is accepted
        CheckCase{"21 3 0 20 600 0 d t o 3 100 5 0.5", "N > numItem\n"},
        // "N > numItem" comes first, even when later checks would fail too.
        CheckCase{"21 0 0 20 600 0 d t o 0 0 -1 0", "N > numItem\n"},
        CheckCase{"0 3 0 20 600 0 d t o 3 100 5 0.5", "N must be at least 1\n"},
        CheckCase{"-3 3 0 20 600 0 d t o 3 100 5 0.5", "N must be at least 1\n"},
        CheckCase{"5 0 0 20 600 0 d t o 3 100 5 0.5", "expectedK must be at least 1\n"},
        CheckCase{"5 3 0 20 600 0 d t o 0 100 5 0.5", "noOfBucket must be at least 1\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 0 5 0.5", "bucketSize must be at least 1\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 -1 0.5", "curBucketNo must be at least 0\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 0 0.5", nullptr},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 5 0", "epsilon must be positive\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 5 -0.5", "epsilon must be positive\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 5 x", "epsilon must be positive\n"},
        CheckCase{"5 3 0 20 600 0 d t o 3 100 5", "epsilon must be positive\n"},
        CheckCase{"5 3 0 20 600 0 d t o 2 1073741823 0 0.5", nullptr},
        CheckCase{"5 3 0 20 600 0 d t o 2 1073741824 0 0.5",
                  "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n"},
        CheckCase{"5 3 0 20 600 0 d t o 1 1000 2147482 0.5", nullptr},
        CheckCase{"5 3 0 20 600 0 d t o 1 1000 2147483 0.5",
                  "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n"},
        CheckCase{"5 3 0 20 600 0 d t o 1 1 2147483647 0.5",
                  "bucketSize times noOfBucket or curBucketNo + 1 exceeds 2147483647\n"}));

}  // namespace
}  // namespace varnel
