// The tools' one rule for item names in a table or JSON: names of every kind written as a JSON
// array and read back, each written field one TSV cell; and a CSV basket file's names through the
// converter and varnel_topn's table back to what the file held.
#include "name_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace varnel::tools {
namespace {

using testing::readFile;
using testing::splitLines;
using testing::writeFile;

// Names that a blank-joined list would blur or a TSV cell could not hold.
const std::vector<std::string> kHardNames = {"whole milk",
                                             "other vegetables",
                                             "salt, iodized",
                                             "tab\there",
                                             "say \"hi\"",
                                             "back\\slash",
                                             "line\nend",
                                             "crème brûlée",
                                             "日本茶",
                                             "🍎",
                                             "",
                                             " ",
                                             "[\"x\"]",
                                             "\x01\x7f",
                                             "-",
                                             "42"};

TEST(NameListTest, EveryNameRoundTrips) {
  const std::vector<std::vector<std::string>> lists = {{}, {"milk"}, kHardNames};
  for (const std::vector<std::string>& names : lists) {
    const std::string text = nameList(names);
    EXPECT_EQ(text.find_first_of("\t\n\r"), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], '[') << "a TSV reader takes a cell that starts with a quote as quoted";
    std::vector<std::string> back;
    ASSERT_TRUE(parseNameList(text, back)) << text;
    EXPECT_EQ(back, names) << text;
  }
}

TEST(NameListTest, WrittenAsJsonStrings) {
  struct Case {
    std::string name;
    std::string json;
  };
  const Case cases[] = {
      {"whole milk", "\"whole milk\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\t\n\r\x01\x7f", "\"\\t\\n\\r\\u0001\\u007f\""},
      {"café", "\"café\""},
      // Not UTF-8 (a Latin-1 file): each such byte as the Latin-1 character it would be.
      {"caf\xe9", "\"caf\\u00e9\""},
      {"\xc3(", "\"\\u00c3(\""},
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate is no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.name), c.json) << c.json;
  std::vector<std::string> back;
  ASSERT_TRUE(parseNameList("[\"caf\\u00e9\", \"\\ud83c\\udf4e\"]", back));
  EXPECT_EQ(back, (std::vector<std::string>{"café", "🍎"}));
}

TEST(NameListTest, OnlyAnArrayOfStringsReads) {
  std::vector<std::string> names;
  for (const char* text : {"", "milk", "[milk]", "[\"a\"", "[\"a\",]", "[\"a\"] x", "[1]",
                           "[\"a\tb\"]", "[\"\\x\"]", "[\"\\u12\"]"}) {
    EXPECT_FALSE(parseNameList(text, names)) << text;
  }
  EXPECT_TRUE(parseNameList(" [ \"a\" , \"b\" ] ", names));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

class NamesThroughTheToolsTest : public testing::TempDirTest {};

// Every basket holds all the names (a name with a line end is left out: the converter reads a
// line end inside quotes as a blank), so the one itemset of the largest size, the table's last
// row, is all of them; its cell must read back as the file's names.
TEST_F(NamesThroughTheToolsTest, ACsvFilesNamesComeBackFromTheTable) {
  std::vector<std::string> names;
  for (const std::string& name : kHardNames) {
    if (!name.empty() && name != " " && name.find('\n') == std::string::npos &&
        name.find('\t') == std::string::npos) {
      names.push_back(name);
    }
  }
  names.push_back("tab\there");  // inside quotes a tab stays
  std::string csv;
  for (int basket = 0; basket < 3; ++basket) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::string quoted = "\"";
      for (char c : names[k]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      csv += (k == 0 ? "" : ",") + quoted + "\"";
    }
    csv += "\r\n";
  }
  writeFile("names.csv", csv);
  const std::string sizes = std::to_string(names.size());
  auto result = testing::runProgram(
      ".", {VARNEL_TOPN_EXE, "names.csv --format comma --top 1 --print tsv --sizes " + sizes});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = splitLines(result.out);
  ASSERT_GT(lines.size(), names.size());
  const std::string last = lines.back();
  EXPECT_EQ(last.substr(0, last.find('\t')), sizes);
  const std::size_t first = last.find('\t');
  const std::size_t second = last.rfind('\t');
  ASSERT_NE(first, second) << last;
  std::vector<std::string> back;
  ASSERT_TRUE(parseNameList(last.substr(first + 1, second - first - 1), back)) << last;
  std::sort(back.begin(), back.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(back, names);
  EXPECT_EQ(last.substr(second), "\t3");
}

}  // namespace
}  // namespace varnel::tools
