// The word table against a std::map of the same words: numbers in order of first appearance,
// through many growths of the table.
#include "word_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace varnel::convert {
namespace {

TEST(WordTableTest, NumbersWordsInOrderOfFirstAppearance) {
  WordTable table;
  std::map<std::string, int> oracle;
  std::mt19937 random(7);
  for (int k = 0; k < 20000; ++k) {
    const std::string word = (k % 3 == 0 ? "w" : "") + std::to_string(random() % 5000);
    const auto added = oracle.emplace(word, static_cast<int>(oracle.size()));
    EXPECT_EQ(table.intern(word), added.first->second) << word;
  }
  ASSERT_EQ(table.size(), oracle.size());
  for (const auto& [word, number] : oracle) {
    EXPECT_EQ(table.find(word), number);
    EXPECT_EQ(table.word(static_cast<std::size_t>(number)), word);
  }
  EXPECT_EQ(table.find("absent"), -1);
  EXPECT_EQ(table.intern(""), static_cast<int>(oracle.size()));  // the empty word is a word too
  // Numbers are looked up by value only when the word is the number's plain spelling.
  const int seven = table.intern("7");
  for (const char* other : {"007", "+7", "7.0", "1000000007", "0"}) {
    EXPECT_NE(table.intern(other), seven) << other;
    EXPECT_EQ(table.word(static_cast<std::size_t>(table.find(other))), other);
  }
}

}  // namespace
}  // namespace varnel::convert
