// A name written into a file in one directory for a file given from the working directory.
#include "paths.h"

#include <cstdlib>
#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel::tools {
namespace {

class PathsTest : public testing::TempDirTest {};

TEST_F(PathsTest, NamesAsSeenFromTheWritersDirectory) {
  ASSERT_EQ(std::system("mkdir -p a/b c && ln -s a/b link"), 0);
  const std::string here = dir();
  struct Case {
    std::string from;
    std::string target;
    std::string name;
  };
  const Case cases[] = {
      {"configSample.txt", "data.txt", "data.txt"},
      {"configSample.txt", "./a/../c/data.txt", "c/data.txt"},
      {"a/b/configSample.txt", "data.txt", "../../data.txt"},
      {"a/b/configSample.txt", "c/data.txt", "../../c/data.txt"},
      {"c/run.cfg", "a/b/data.txt", "../a/b/data.txt"},
      {here + "/a/run.cfg", here + "/a/b/data.txt", "b/data.txt"},
      // A link to a directory is followed: the program resolves ".." from where it leads.
      {"link/run.cfg", "c/data.txt", "../../c/data.txt"},
      // The last component stays as given, a link or not.
      {"a/run.cfg", "link", "../link"},
      // Meeting only at the root: named from the root.
      {"/proc/run.cfg", here + "/c/data.txt", here + "/c/data.txt"},
      {"/run.cfg", "/proc/data.txt", "proc/data.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameFrom(c.from, c.target), c.name) << c.from << " " << c.target;
  }
  EXPECT_THROW(nameFrom("none/run.cfg", "data.txt"), Failure);
}

}  // namespace
}  // namespace varnel::tools
