// varnel_topn: every size's top N with ties against a count of every itemset, in the order it
// prints, over whole files and ranges, in both input formats; its command line.
#include "topn.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "test_support.h"

namespace varnel::topn {
namespace {

using testing::readFile;
using testing::writeFile;
using Basket = std::vector<long long>;

// Random baskets of distinct sparse identifiers, few enough items for ties at every size; none is
// empty (a blank line is no basket, so it would move the range).
std::vector<Basket> randomBaskets(unsigned seed, int count, int items, int longest) {
  // The standard fixes mt19937's sequence for a seed, and plain remainders keep it so; a library
  // distribution could give other baskets elsewhere.
  std::mt19937 random(seed);
  std::vector<Basket> baskets;
  for (int t = 0; t < count; ++t) {
    Basket basket;
    const int length = 1 + static_cast<int>(random() % longest);
    for (int k = 0; k < length; ++k) {
      // With 12 items the identifiers run 1000, 1007 .. 1077, so they are neither dense nor start
      // at 0.
      const long long item = 1000 + 7 * static_cast<long long>(random() % items);
      // A repeated draw is dropped, so a basket can be shorter than length but holds at least its
      // first item.
      if (std::find(basket.begin(), basket.end(), item) == basket.end()) basket.push_back(item);
    }
    baskets.push_back(basket);
  }
  return baskets;
}

std::string asLines(const std::vector<Basket>& baskets) {
  std::string text;
  for (const Basket& basket : baskets) {
    for (std::size_t k = 0; k < basket.size(); ++k)
      text += (k ? " " : "") + std::to_string(basket[k]);
    text += "\n";
  }
  return text;
}

// Every itemset of sizes 1 .. sizes of baskets first .. last counted; per size those whose
// support reaches the topN-th largest, supports descending, then items.
std::vector<TopItemset> bruteForce(const std::vector<Basket>& baskets, int first, int last,
                                   int topN, int sizes) {
  // counts[s - 1] maps each itemset of size s, as a sorted list, to its support.
  std::vector<std::map<Basket, int>> counts(sizes);
  for (int t = first; t <= last; ++t) {
    Basket basket = baskets[t];
    // Sorting makes an itemset the same key whatever order its items had in the basket.
    std::sort(basket.begin(), basket.end());
    const int n = static_cast<int>(basket.size());
    // Each mask picks one nonempty subset: of {1000, 1007, 1014}, mask 5 (binary 101) gives {1000,
    // 1014}. A basket of n items costs 2^n - 1 steps, and n must stay below 32 for the shift; the
    // cases here go up to 8 items.
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
      Basket subset;
      for (int k = 0; k < n; ++k) {
        if (mask & (1u << k)) subset.push_back(basket[k]);
      }
      if (static_cast<int>(subset.size()) <= sizes) ++counts[subset.size() - 1][subset];
    }
  }
  std::vector<TopItemset> all;
  for (const auto& size : counts) {
    std::vector<TopItemset> list;
    for (const auto& [items, support] : size) {
      TopItemset itemset;
      for (long long item : items) itemset.items.push_back(std::to_string(item));
      itemset.support = support;
      list.push_back(itemset);
    }
    // Items and lists of them in numeric order, as the counts' keys were.
    std::stable_sort(list.begin(), list.end(), [](const TopItemset& a, const TopItemset& b) {
      return a.support > b.support;
    });
    // Keeps ties with the topN-th: for topN 3 and supports 9 7 5 5 4, nth is 5 and four itemsets
    // stay. A list no longer than topN is kept whole, which also keeps the index in range.
    if (static_cast<int>(list.size()) > topN) {
      const int nth = list[topN - 1].support;
      list.erase(std::find_if(list.begin(), list.end(),
                              [nth](const TopItemset& e) { return e.support < nth; }),
                 list.end());
    }
    all.insert(all.end(), list.begin(), list.end());
  }
  return all;
}

// One line per itemset, such as "1000 1007 (4)", so that comparing two results checks items,
// supports and order at once and a mismatch reads as text.
std::string describe(const std::vector<TopItemset>& itemsets) {
  std::string text;
  for (const TopItemset& e : itemsets) {
    for (const std::string& item : e.items) text += item + " ";
    text += "(" + std::to_string(e.support) + ")\n";
  }
  return text;
}

class TopnTest : public testing::TempDirTest {};

// Each case is mined twice, from the basket file and from its converted form, and both must equal
// the same brute-force text.
TEST_F(TopnTest, MatchesABruteForceCount) {
  struct Case {
    unsigned seed;
    int count, items, longest;
    int topN, sizes, first, last;
  };
  // Seed 4 mines basket 5 alone: every itemset there has support 1, so even a top 1 keeps them all
  // as ties. Seed 6 asks for 100 from at most 40 items, so its single items are never cut. Seeds
  // 3, 4, 5 and 6 mine part of the file, to check that both ends of the range are included.
  const Case cases[] = {
      {1, 60, 12, 6, 5, 3, 0, 59}, {2, 80, 8, 7, 3, 4, 0, 79},   {3, 50, 20, 5, 10, 2, 10, 29},
      {4, 40, 6, 6, 1, 5, 5, 5},   {5, 90, 15, 8, 4, 4, 30, 89}, {6, 30, 40, 4, 100, 3, 0, 29},
  };
  for (const Case& c : cases) {
    const auto baskets = randomBaskets(c.seed, c.count, c.items, c.longest);
    writeFile("in.dat", asLines(baskets));
    TopnOptions o;
    o.input = "in.dat";
    o.topN = c.topN;
    o.sizes = c.sizes;
    o.first = c.first;
    o.last = c.last;
    std::vector<TopItemset> lines;
    auto run = testing::runCaptured([&] {
      lines = mineTopN(o);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << "seed " << c.seed << ": " << run.out;
    // The miner returns its result and must print nothing itself; printing belongs to
    // printItemsets.
    EXPECT_EQ(run.out, "") << "seed " << c.seed;
    const std::string expected = describe(bruteForce(baskets, c.first, c.last, c.topN, c.sizes));
    EXPECT_EQ(describe(lines), expected) << "seed " << c.seed;

    // The same baskets converted, mined in the program's format and mapped back.
    ASSERT_EQ(testing::runCaptured([] {
                convert::convertFile("in.dat", "in.txt", "in.map");
                return 0;
              }).status,
              0);
    // Only the source changes: o keeps its range, topN and sizes. The range still means the same
    // baskets because none of them is empty.
    o.input = "in.txt";
    o.varnelFormat = true;
    o.mapPath = "in.map";
    run = testing::runCaptured([&] {
      lines = mineTopN(o);
      return 0;
    });
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(describe(lines), expected) << "seed " << c.seed << ", varnel format";
  }
}

// Named items come out by their names, in each layout; numbers sort by value, before words.
TEST_F(TopnTest, NamesInEveryLayout) {
  // Top 1 per size: milk is in all three baskets, bread with milk in two. The two triples, with 9
  // and with 10, have support 1 each and tie, so both are kept, and 9 comes before 10 by value
  // where text order would put it after.
  writeFile("in.dat", "milk bread 10\nbread 9 milk\nmilk\n");
  TopnOptions o;
  o.input = "in.dat";
  o.topN = 1;
  o.sizes = 3;
  std::vector<TopItemset> itemsets;
  auto run = testing::runCaptured([&] {
    itemsets = mineTopN(o);
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.out;
  const std::pair<Layout, std::string> cases[] = {
      {Layout::kItems, "milk (3)\nbread milk (2)\n9 bread milk (1)\n10 bread milk (1)\n"},
      {Layout::kSpmf,
       "milk #SUP: 3\nbread milk #SUP: 2\n9 bread milk #SUP: 1\n10 bread milk #SUP: 1\n"},
      {Layout::kTsv,
       "size\titems\tsupport\n1\t[\"milk\"]\t3\n2\t[\"bread\",\"milk\"]\t2\n"
       "3\t[\"9\",\"bread\",\"milk\"]\t1\n3\t[\"10\",\"bread\",\"milk\"]\t1\n"},
      {Layout::kJson,
       "[\n{\"size\": 1, \"items\": [\"milk\"], \"support\": 3},\n"
       "{\"size\": 2, \"items\": [\"bread\",\"milk\"], \"support\": 2},\n"
       "{\"size\": 3, \"items\": [\"9\",\"bread\",\"milk\"], \"support\": 1},\n"
       "{\"size\": 3, \"items\": [\"10\",\"bread\",\"milk\"], \"support\": 1}\n]\n"},
  };
  for (const auto& [layout, text] : cases) {
    // A new capture for each layout, ended by take() before the EXPECT reports, so that a failure
    // message reaches the real output.
    testing::CapturedStdout capture;
    printItemsets(stdout, itemsets, layout);
    EXPECT_EQ(capture.take(), text);
  }
  testing::CapturedStdout none;
  // No itemsets must still give a valid JSON array.
  printItemsets(stdout, {}, Layout::kJson);
  EXPECT_EQ(none.take(), "[]\n");
  // These three pin the order the lines above rely on: by value between numbers, then numbers
  // ahead of words, in whichever order the two are passed.
  EXPECT_TRUE(itemBefore("9", "10"));
  EXPECT_TRUE(itemBefore("10", "bread"));
  EXPECT_FALSE(itemBefore("bread", "10"));
}

class TopnCliTest : public testing::TempDirTest {
 protected:
  testing::ProgramRun run(const std::string& args) {
    return testing::runProgram(".", {VARNEL_TOPN_EXE, args});
  }
};

TEST_F(TopnCliTest, PrintsItemsAndSupportOrFailsWithOneLine) {
  // 3 is in three baskets and 5 in two; the pair 3 5 has support 2 and the other pairs 1, which
  // gives the two lines expected below.
  writeFile("in.dat", "5 3\n3\n3 5 9\n");
  // Announces two items but holds one, for the "ends early" failure.
  writeFile("short.txt", "2 1\n");
  // A length near the largest: read without ever holding room for it.
  writeFile("bogus.txt", "2000000000 1 2\n");
  // The old letters and the names of every tool give the same run.
  for (const char* args : {"in.dat -n 1 -k 2", "in.dat --top 1 --sizes 2", "in.dat --top=1 -k 2"}) {
    auto result = run(args);
    EXPECT_EQ(result.status, 0) << args;
    EXPECT_EQ(result.out, "3 (3)\n3 5 (2)\n") << args;
    EXPECT_EQ(result.err, "") << args;
  }
  writeFile("in.csv", "5,3\n3\n3,5,9\n");
  EXPECT_EQ(run("in.csv --format comma --top 1 --sizes 2").out, "3 (3)\n3 5 (2)\n");
  writeFile("items.csv", "item,other\n5,3\n3\n3,5,9\n");
  EXPECT_EQ(run("items.csv --format comma --header --top 1 --sizes 2").out, "3 (3)\n3 5 (2)\n");
  EXPECT_EQ(run("in.dat --top 1 --sizes 2 --print spmf").out, "3 #SUP: 3\n3 5 #SUP: 2\n");

  const std::string usage = "usage: varnel_topn FILE [options]\n";
  // Only the start of the help text is compared, so the option list can grow without touching this
  // test.
  EXPECT_EQ(run("--help").out.compare(0, usage.size(), usage), 0);
  struct Case {
    std::string args;
    std::string err;
  };
  // Mistakes in the command line's own words end with the usage line. Those found later, in a file
  // or in options that don't go together, give their message alone. A bad value for -n is reported
  // under the long name, --top. The range 2..3 fails because three transactions are numbered 0 to
  // 2.
  const Case cases[] = {
      {"", "missing FILE\n" + usage},
      {"in.dat -n", "-n needs a value (N)\n" + usage},
      {"in.dat --top x", "--top x: not a whole number of at least 1.\n" + usage},
      {"in.dat -n 0", "--top 0: not a whole number of at least 1.\n" + usage},
      {"in.dat --format tabs",
       "unknown format tabs; known: blank, comma, header, pairs, varnel\n" + usage},
      {"in.dat --print xml", "unknown layout xml; known: items, spmf, tsv, json\n" + usage},
      {"in.dat --szes 2", "unknown option --szes (did you mean --sizes?)\n" + usage},
      {"in.dat other.dat", "unexpected argument other.dat\n" + usage},
      {"in.dat --range 3..2", "--range 3..2: not FIRST..LAST with 0 <= FIRST <= LAST.\n" + usage},
      {"none.dat", "Can't open input file, none.dat.\n"},
      {"in.dat --range 2..3", "The range 2..3 is not within the file's 3 transactions.\n"},
      {"in.dat --map m", "--map goes with --format varnel: lines keep their items.\n"},
      {"short.txt --format varnel --header",
       "--header goes with a basket file: the program's format has none.\n"},
      {"short.txt --format varnel", "Invalid data file, short.txt, transaction 0: ends early.\n"},
      {"bogus.txt --format varnel", "Invalid data file, bogus.txt, transaction 0: ends early.\n"},
  };
  for (const Case& c : cases) {
    auto bad = run(c.args);
    EXPECT_EQ(bad.status, 1) << c.args;
    EXPECT_EQ(bad.err, c.err) << c.args;
    // Nothing may reach standard output on failure, so a reader never takes part of a result for a
    // whole one.
    EXPECT_EQ(bad.out, "") << c.args;
  }
}

// Standard input and pipes are read once, into memory: the same lines as the file in every format,
// ranges and names included, and no scratch directory.
TEST_F(TopnCliTest, ReadsStandardInputAndPipesAsTheFile) {
  // Sixty baskets, none empty, so the range 10..40 below lies inside the file.
  writeFile("in.dat", asLines(randomBaskets(7, 60, 10, 6)));
  writeFile("in.csv", "milk,bread\nbread , eggs\nmilk,eggs,bread\n");
  writeFile("in.pairs", "t1 milk\nt1 bread\nt2 bread\nt3 milk\nt3 bread\n");
  writeFile("in.hdr", "@ITEM=1=milk\n@ITEM=2=bread\n1 2\n2\n# note\n1 2 3\n");
  writeFile("in.txt", "3 0 1 2\n2 1 2\n1 0\n3 2 1 0\n");
  writeFile("in.map", "0\tmilk\n1\tbread\n2\teggs\n");
  // Each line starts with the number of items after it, as in the program's format, but the case
  // below names no format. Standard error is compared too, so anything said about such input must
  // be the same for a pipe.
  writeFile("prefixed.dat", "2 7 8\n1 7\n");
  const std::pair<std::string, std::string> cases[] = {
      {"in.dat", "--top 4 --sizes 3"},
      {"in.dat", "--top 2 --sizes 2 --range 10..40 --print tsv"},
      {"in.csv", "--format comma --top 2 --sizes 3"},
      {"in.pairs", "--format pairs --top 2 --sizes 2"},
      {"in.hdr", "--format header --top 2 --sizes 2"},
      {"in.txt", "--format varnel --top 2 --sizes 3 --range 1..3"},
      {"in.txt", "--format varnel --map in.map --top 2 --sizes 2"},
      {"prefixed.dat", "--top 2 --sizes 2"},
  };
  for (const auto& [file, args] : cases) {
    // The run on the file supplies the expected text; this test checks that the ways of reading
    // agree, not the figures themselves.
    const testing::ProgramRun expected = run(file + " " + args);
    ASSERT_EQ(expected.status, 0) << file << " " << args << ": " << expected.err;
    for (const char* name : {"-", "/dev/stdin"}) {
      // No scratch directory can be made where TMPDIR points.
      const testing::ProgramRun piped = testing::runProgram(
          ".",
          {"cat", file + " | TMPDIR=/nonexistent " + VARNEL_TOPN_EXE + " " + name + " " + args});
      // The shell reports the status of a pipeline's last command, so this is varnel_topn's status
      // and not that of cat.
      EXPECT_EQ(piped.status, 0) << file << " " << name << " " << args << ": " << piped.err;
      EXPECT_EQ(piped.out, expected.out) << file << " " << name << " " << args;
      EXPECT_EQ(piped.err, expected.err) << file << " " << name;
    }
  }
  // A pairs line with three fields is refused, and the message names the input as it was given,
  // "-".
  const testing::ProgramRun bad = testing::runProgram(
      ".", {"printf", std::string("'t1 a b\\n' | ") + VARNEL_TOPN_EXE + " - --format pairs"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("Invalid input file, -, line 1", 0), 0u) << bad.err;
}

}  // namespace
}  // namespace varnel::topn
