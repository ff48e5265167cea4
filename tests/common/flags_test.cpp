// The flag table's parser and help: values taken the ways a command line gives them, the
// refusals, and a help whose defaults are the values the table's settings hold.
#include "flags.h"

#include <string>
#include <vector>

#include "test_support.h"
#include "varnel.h"

namespace varnel::tools {
namespace {

// Holds the values that a small sample command's flags write into, with defaults the tests can
// recognise. Each test makes fresh settings, builds the command around them and either parses a
// word list or asks for the help text. Accepted words are checked through the settings and the
// collected arguments, refused ones through the line and status of the thrown Failure.
struct Settings {
  long long top = 7;
  std::string map;
  bool force = false;
};

// The flags keep pointers into s, so s must outlive the returned command. One argument is
// required, which makes OUT optional.
Command commandOf(Settings& s) {
  Command command;
  command.program = "tool";
  command.synopsis = "IN [OUT] [options]";
  command.about = "Does it.\n";
  command.arguments = {"IN", "OUT"};
  command.required = 1;
  command.flags = {wholeFlag("top", 'n', &s.top, 1, "N", "itemsets per size"),
                   textFlag("map", 0, &s.map, "FILE", "the map"),
                   switchFlag("force", 0, &s.force, "overwrite")};
  command.flags[0].aliases = {"count"};
  return command;
}

// argv from words; the strings live as long as the vector.
std::vector<char*> argvOf(std::vector<std::string>& words) {
  // The pointers lead into the words themselves, so the vector must not be resized or changed
  // while argv is in use. No null pointer ends the list; callers pass its size.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return argv;
}

TEST(FlagsTest, ValuesAndArguments) {
  struct Case {
    std::vector<std::string> words;
    long long top;
    std::string map;
    bool force;
    std::vector<std::string> arguments;
  };
  // Among the less plain cases, "--map=m=1" splits at the first equals sign only, giving "m=1",
  // and after "--" even "--top" and "-" are ordinary arguments.
  const Case cases[] = {
      {{"tool", "in"}, 7, "", false, {"in"}},
      {{"tool", "--top", "3", "in", "out"}, 3, "", false, {"in", "out"}},
      {{"tool", "in", "--top=4", "--map=m=1"}, 4, "m=1", false, {"in"}},
      {{"tool", "-n", "5", "--force", "in"}, 5, "", true, {"in"}},
      {{"tool", "--count", "6", "in"}, 6, "", false, {"in"}},
      {{"tool", "--", "--top", "-"}, 7, "", false, {"--top", "-"}},
  };
  for (const Case& c : cases) {
    Settings s;
    const Command command = commandOf(s);
    // A copy, because the case is const and argv needs writable characters.
    std::vector<std::string> words = c.words;
    std::vector<char*> argv = argvOf(words);
    std::vector<std::string> arguments;
    ASSERT_TRUE(
        parseCommandLine(command, static_cast<int>(argv.size()), argv.data(), 1, arguments));
    EXPECT_EQ(s.top, c.top);
    EXPECT_EQ(s.map, c.map);
    EXPECT_EQ(s.force, c.force);
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(FlagsTest, RefusalsNameTheWord) {
  // A bad value is reported under the long name even when given as -n, and a word close to no
  // flag, such as --zzz, gets no suggestion.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"tool"}, "missing IN"},
      {{"tool", "a", "b", "c"}, "unexpected argument c"},
      {{"tool", "a", "--tpo", "3"}, "unknown option --tpo (did you mean --top?)"},
      {{"tool", "a", "--frce"}, "unknown option --frce (did you mean --force?)"},
      {{"tool", "a", "--zzz"}, "unknown option --zzz"},
      {{"tool", "a", "--top"}, "--top needs a value (N)"},
      {{"tool", "a", "--top", "x"}, "--top x: not a whole number of at least 1."},
      {{"tool", "a", "-n", "0"}, "--top 0: not a whole number of at least 1."},
      {{"tool", "a", "--force=yes"}, "--force takes no value"},
  };
  for (const auto& [words, line] : cases) {
    Settings s;
    const Command command = commandOf(s);
    std::vector<std::string> copy = words;
    std::vector<char*> argv = argvOf(copy);
    std::vector<std::string> arguments;
    try {
      parseCommandLine(command, static_cast<int>(argv.size()), argv.data(), 1, arguments);
      // Reached only if the parser accepts words it should refuse; without it such a case would
      // pass silently.
      ADD_FAILURE() << line;
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.line()), line + "\nusage: tool IN [OUT] [options]\n");
      EXPECT_EQ(failure.status(), 1);
    }
  }
}

TEST(FlagsTest, HelpShowsTheDefaultsTheSettingsHold) {
  Settings s;
  s.top = 12;  // a default set before the table is made is the one it shows
  const std::string help = helpText(commandOf(s));
  EXPECT_NE(help.find("  -n, --top N     itemsets per size (default: 12) (also --count)\n"),
            std::string::npos)
      << help;
  // The six blanks take the place of "  -n, ", so long names line up whether or not a flag has a
  // letter.
  EXPECT_NE(help.find("      --force     overwrite\n"), std::string::npos) << help;
  // 32 is the length of the usage line with its newline and the blank line after it, so this pins
  // how the help begins.
  EXPECT_EQ(help.compare(0, 32, "usage: tool IN [OUT] [options]\n\n"), 0) << help;
}

}  // namespace
}  // namespace varnel::tools
