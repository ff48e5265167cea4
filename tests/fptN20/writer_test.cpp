// The result file writer: a small run's lists byte for byte, on the file and on standard
// output, and where the file ends.
#include <string>
#include <vector>

#include "miner_test_support.h"

namespace varnel {
namespace {

using testing::readFile;
using testing::runCaptured;

// Fills the globals displayResult reads by hand instead of mining, so the expected bytes depend on
// the writer and these values alone.
class WriterTest : public testing::MinerTest {
 protected:
  void SetUp() override {
    MinerTest::SetUp();
    outFile = "out.txt";
    N = 2;
    support1 = {9, 7};
    largeItem1 = {5, 3};
  }
  // Lists are indexed by size minus one: numLarge[0] belongs to single items and
  // addToLargeList(..., 1) to pairs. Call this before adding itemsets, since it replaces every
  // list.
  void sizes(int k) {
    realK = k;
    thresholdK.assign(k + 1, 1);
    limit.assign(k + 1, 100);
    numLarge.assign(k, 0);
    numLarge[0] = 2;
    largeItemset.assign(k, LargeList{});
  }
  std::string write() {
    auto run = runCaptured([] {
      displayResult();
      return 0;
    });
    EXPECT_EQ(run.status, 0) << run.out;
    stdout_ = run.out;
    return readFile("out.txt");
  }
  std::string stdout_;
};

TEST_F(WriterTest, TwoSizesOnFileAndScreen) {
  sizes(2);
  const int pair[] = {3, 5};
  addToLargeList(pair, 6, 1);
  // The first 2 is realK, the next one the number of single items. The screen shows the same lists
  // with headings and bracketed supports.
  EXPECT_EQ(write(), "2\n\n2\n5   9\n3   7\n\n1\n3 5   6\n\n");
  EXPECT_EQ(stdout_,
            "\nLarge 1-itemsets[support]:\n5 [9]\n3 [7]\n\n"
            "\nLarge 2-itemsets[support]:\n3 5 [6]\n\n");
}

TEST_F(WriterTest, OnlySizeOneWithRealKOne) {
  sizes(1);
  EXPECT_EQ(write(), "1\n\n2\n5   9\n3   7\n\n");
}

TEST_F(WriterTest, AnEmptySizeTwoListEndsTheFile) {
  sizes(3);
  const int triple[] = {1, 2, 3};
  // The triple goes to size 3 while size 2 stays empty. Writing stops at the gap, so the triple is
  // missing although the first line still says 3.
  addToLargeList(triple, 4, 2);
  EXPECT_EQ(write(), "3\n\n2\n5   9\n3   7\n\n");
}

TEST_F(WriterTest, TheCountLineGivesEveryCandidateAndTheLinesFollowTheCut) {
  sizes(2);
  N = 3;
  support1 = {9, 7, 7};
  largeItem1 = {5, 3, 1};
  numLarge[0] = 3;
  for (int support : {9, 7, 7, 7, 5}) {
    const int pair[] = {support, support + 1};
    addToLargeList(pair, support, 1);
  }
  // With N = 3 the third highest support is 7. All three pairs with 7 are written and the one with
  // 5 is not, yet the count line says 5.
  EXPECT_EQ(write(), "2\n\n3\n5   9\n3   7\n1   7\n\n5\n9 10   9\n7 8   7\n7 8   7\n7 8   7\n\n");
}

TEST_F(WriterTest, SupportZeroCandidatesAreWrittenToo) {
  sizes(1);
  support1 = {4, 0, 0};
  largeItem1 = {2, 0, 1};
  numLarge[0] = 3;
  EXPECT_EQ(write(), "1\n\n3\n2   4\n0   0\n1   0\n\n");
}

TEST_F(WriterTest, UnopenableFileEndsTheRun) {
  sizes(1);
  outFile = "no/such/dir/out.txt";
  auto run = runCaptured([] {
    displayResult();
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  // The message is the entire output, so no list reaches the screen before the file is opened.
  EXPECT_EQ(run.out, "Can't open data file, no/such/dir/out.txt.\n");
}

}  // namespace
}  // namespace varnel
