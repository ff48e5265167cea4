// The identifier table against a std::map oracle, through many growths.
#include "id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace varnel::convert {
namespace {

// Feeds the same identifiers to the table and to a std::map, then compares size, order and
// numbering. The generator has a fixed seed, so a failure can be repeated.
TEST(IdTableTest, RenumbersInIncreasingOrderLikeAnOrderedMap) {
  std::mt19937 random(20240601);
  // Clustered identifiers collide in the low bits, spread ones in the high bits.
  std::uniform_int_distribution<std::uint32_t> spread(0, 2147483647u);
  // Multiplied by 1024 below, these have ten zero low bits. Only 5001 values are possible, so most
  // of these inserts are duplicates.
  std::uniform_int_distribution<std::uint32_t> clustered(0, 5000);
  IdTable table;
  std::map<std::uint32_t, int> oracle;
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t id = (i % 3 == 0) ? spread(random) : clustered(random) * 1024u;
    table.insert(id);
    oracle.emplace(id, 0);
  }
  // The two ends of the identifier range, which the random draws may miss.
  for (std::uint32_t edge : {0u, 2147483647u}) {
    table.insert(edge);
    oracle.emplace(edge, 0);
  }
  ASSERT_EQ(table.size(), oracle.size());
  std::vector<std::uint32_t> original = table.renumber();
  ASSERT_EQ(original.size(), oracle.size());
  // The map iterates in increasing order, so the position in it is the number expected from find.
  int next = 0;
  for (auto& entry : oracle) {
    EXPECT_EQ(original[next], entry.first);
    EXPECT_EQ(table.find(entry.first), next);
    ++next;
  }
  for (std::uint32_t absent : {1u, 1023u, 2147483646u}) {
    // The random draws may have produced one of these by chance, so the map decides whether it is
    // absent.
    if (oracle.count(absent) == 0) {
      EXPECT_EQ(table.find(absent), -1) << absent;
    }
  }
}

TEST(IdTableTest, EmptyTableFindsNothing) {
  IdTable table;
  EXPECT_TRUE(table.renumber().empty());
  EXPECT_EQ(table.find(0), -1);
}

}  // namespace
}  // namespace varnel::convert
