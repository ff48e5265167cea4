/*
 * Turns a command line into values held by the caller, and builds the help, usage and version
 * texts from the same Command description. The flag builders pair a flag's texts with a take
 * function that checks a value and stores it through a pointer, so each target must outlive its
 * Flag. parseCommandLine finds the flag for a word and calls take, which returns an empty string
 * on success or the line to refuse with. Refusals here end as a thrown Failure carrying that line
 * and the usage line.
 */
#include "flags.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "varnel.h"

namespace varnel::tools {

namespace {

constexpr std::size_t kHelpColumns = 100;

// Throws with status 1, so callers need no return after it. The usage line brings its own line
// end.
[[noreturn]] void refuse(const Command& command, const std::string& line) {
  throw Failure(line + "\n" + usageLine(command), 1);
}

// Edits that turn a into b: a byte inserted, dropped or changed, or two neighbours swapped.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b. Row 0 and column
  // 0 are plain insertions and drops, and the answer ends up in the last cell.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Swapped neighbours cost one edit, not two changes: "hlep" is at distance 1 from "help".
      // The i > 1 and j > 1 tests keep the indexes two back in range.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The flag named by arg ("--name" or "-x"), or null.
const Flag* flagNamed(const Command& command, const std::string& arg) {
  for (const Flag& flag : command.flags) {
    if (arg == "--" + flag.name) return &flag;
    if (flag.letter != 0 && arg == std::string("-") + flag.letter) return &flag;
    for (const std::string& alias : flag.aliases) {
      if (arg == "--" + alias) return &flag;
    }
  }
  return nullptr;
}

}  // namespace

// On false, value is left as it was.
bool parseWhole(const std::string& token, long long& value) {
  std::size_t i = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  // At most 18 digits after the sign, leading zeros included: the largest, 999999999999999999,
  // fits a long long, so strtoll cannot overflow. A lone sign is refused too.
  if (i == token.size() || token.size() - i > 18) return false;
  for (std::size_t k = i; k < token.size(); ++k) {
    if (token[k] < '0' || token[k] > '9') return false;
  }
  value = std::strtoll(token.c_str(), nullptr, 10);
  return true;
}

bool parseReal(const std::string& token, double& value) {
  if (token.empty()) return false;
  for (char c : token) {
    // Decimal notation only: "nan", "inf" and hexadecimal floats are no intended values.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  char* end = nullptr;
  // strtof sets errno only on a failure, so an old ERANGE has to be cleared first.
  errno = 0;
  // The range is checked as a float although the result is a double: "1e39" fits a double but is
  // refused. A token without a number, such as "-", leaves end at its start and fails the next
  // test.
  const float f = std::strtof(token.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(f)) return false;
  value = std::strtod(token.c_str(), nullptr);
  return true;
}

Flag realFlag(std::string name, char letter, double* target, double least, std::string value,
              std::string help, std::string shown) {
  Flag flag;
  // Made before name is moved from below.
  const std::string dashed = "--" + name;
  flag.name = std::move(name);
  flag.letter = letter;
  flag.value = std::move(value);
  flag.help = std::move(help);
  // With no text given, the default shown is what target holds now, so the caller must set it
  // before building the flag.
  if (shown.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", *target);
    shown = text;
  }
  flag.shown = std::move(shown);
  flag.take = [dashed, target, least](const std::string& text) -> std::string {
    double v = 0;
    if (!parseReal(text, v) || v < least) {
      char bound[32];
      std::snprintf(bound, sizeof bound, "%g", least);
      // A least of -1e300 or lower means no lower bound, and the message then names none.
      return dashed + " " + text + ": not a number" +
             (least > -1e300 ? std::string(" of at least ") + bound : std::string()) + ".";
    }
    *target = v;
    return "";
  };
  return flag;
}

// Checks the value as a number but stores the text as typed, so "0.50" stays "0.50".
Flag positiveTextFlag(std::string name, std::string* target, std::string value, std::string help) {
  Flag flag;
  const std::string dashed = "--" + name;
  flag.name = std::move(name);
  flag.value = std::move(value);
  flag.help = std::move(help);
  flag.shown = *target;
  flag.take = [dashed, target](const std::string& text) -> std::string {
    double v = 0;
    if (!parseReal(text, v) || !(static_cast<float>(v) > 0)) {
      return dashed + " " + text + ": not a positive number.";
    }
    *target = text;
    return "";
  };
  return flag;
}

Flag textFlag(std::string name, char letter, std::string* target, std::string value,
              std::string help, std::string shown) {
  Flag flag;
  const std::string dashed = "--" + name;
  flag.name = std::move(name);
  flag.letter = letter;
  flag.value = std::move(value);
  flag.help = std::move(help);
  flag.shown = std::move(shown);
  flag.take = [dashed, target](const std::string& text) -> std::string {
    if (text.empty()) return dashed + " needs a value that is not empty.";
    *target = text;
    return "";
  };
  return flag;
}

// Leaves Flag::value empty, which is how parseCommandLine knows that the flag takes no value.
Flag switchFlag(std::string name, char letter, bool* target, std::string help) {
  Flag flag;
  flag.name = std::move(name);
  flag.letter = letter;
  flag.help = std::move(help);
  flag.take = [target](const std::string&) -> std::string {
    *target = true;
    return "";
  };
  return flag;
}

// Every word in names is accepted and runs its function; shownNames is only what the help and the
// refusal list. The suggestion searches names, so it may offer a word that is not listed.
Flag choiceFlag(std::string name, char letter, std::string noun,
                std::vector<std::pair<std::string, std::function<void()>>> names,
                std::vector<std::string> shownNames, std::string value, std::string help,
                std::string shown) {
  Flag flag;
  flag.name = std::move(name);
  flag.letter = letter;
  flag.value = std::move(value);
  flag.help = std::move(help) + " (" + joined(shownNames, ", ") + ")";
  flag.shown = std::move(shown);
  flag.take = [noun, names, shownNames](const std::string& text) -> std::string {
    for (const auto& [word, set] : names) {
      if (word == text) {
        set();
        return "";
      }
    }
    std::vector<std::string> all;
    for (const auto& entry : names) all.push_back(entry.first);
    const std::string near = closestName(text, all);
    return "unknown " + noun + " " + text + (near.empty() ? "" : " (did you mean " + near + "?)") +
           "; known: " + joined(shownNames, ", ");
  };
  return flag;
}

// Both bounds are inclusive.
long long wholeArgument(const Command& command, const std::string& name, const std::string& text,
                        long long least, long long most) {
  long long value = 0;
  if (!parseWhole(text, value) || value < least || value > most) {
    refuse(command,
           name + " " + text + ": not a whole number of at least " + std::to_string(least) + ".");
  }
  return value;
}

std::string closestName(const std::string& word, const std::vector<std::string>& names) {
  std::string best;
  // Starting at 3 allows two edits at most, and the length test below is stricter for short words:
  // one edit needs a longer word of at least 3 bytes, two edits at least 6. Among equals the first
  // name wins.
  std::size_t bestDistance = 3;
  for (const std::string& name : names) {
    const std::size_t d = editDistance(word, name);
    if (d < bestDistance && 3 * d <= std::max(word.size(), name.size())) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

std::string versionLine(const std::string& program) {
  // The tool's own name, without a subcommand: "varnel_config 0.1.0".
  return program.substr(0, program.find(' ')) + " " + VARNEL_VERSION + "\n";
}

std::string usageLine(const Command& command) {
  return "usage: " + command.program + " " + command.synopsis + "\n";
}

std::string helpText(const Command& command) {
  std::string text = usageLine(command) + "\n" + command.about + "\noptions:\n";
  // All rows are collected before any is laid out, since the right column starts after the widest
  // left part.
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Flag& flag : command.flags) {
    // Four blanks stand in for "-x, ", so the long names line up.
    std::string left = flag.letter != 0 ? std::string("-") + flag.letter + ", " : "    ";
    left += "--" + flag.name + (flag.value.empty() ? "" : " " + flag.value);
    std::string right = flag.help;
    if (!flag.shown.empty()) right += " (default: " + flag.shown + ")";
    if (!flag.aliases.empty()) {
      std::vector<std::string> dashed;
      for (const std::string& alias : flag.aliases) dashed.push_back("--" + alias);
      right += " (also " + joined(dashed, ", ") + ")";
    }
    rows.emplace_back(left, right);
  }
  rows.emplace_back("-h, --help", "this help");
  rows.emplace_back("    --version", "the version of the tools and the program");
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  // The right column wraps at kHelpColumns, its lines under one another.
  const std::size_t indent = width + 4;
  for (const auto& [left, right] : rows) {
    // Two blanks before and at least two after left: with width 20 and a left of 10, 2 + 10 + 12 =
    // 24, which is indent.
    std::string line = "  " + left + std::string(width - left.size() + 2, ' ');
    std::size_t at = 0;
    bool first = true;
    while (at < right.size()) {
      // At indent 30 there is room for 70 columns; from indent 80 on the room stays 20, even if
      // lines then pass kHelpColumns.
      std::size_t room = kHelpColumns > indent + 20 ? kHelpColumns - indent : 20;
      // The search starts at at + room, so a blank just past a full line still counts as a break.
      std::size_t end = right.size() - at <= room ? right.size() : right.rfind(' ', at + room);
      // A word longer than the room has no blank to break at and is cut, which also keeps end past
      // at so that the loop advances.
      if (end == std::string::npos || end <= at) end = std::min(right.size(), at + room);
      line += (first ? "" : std::string(indent, ' ')) + right.substr(at, end - at) + "\n";
      first = false;
      at = end;
      while (at < right.size() && right[at] == ' ') ++at;
    }
    // first is still true only when right is empty, and the row then needs its line end here.
    text += first ? line + "\n" : line;
  }
  if (!command.example.empty()) text += "\nexample:\n" + command.example;
  return text;
}

// False means that the help or version was printed and the arguments were not checked; flags
// before that word have already stored their values.
bool parseCommandLine(const Command& command, int argc, char** argv, int first,
                      std::vector<std::string>& arguments) {
  arguments.clear();
  bool flagsOver = false;
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    // An empty word and a lone "-" are plain arguments. One such as "-5" is looked up as a flag
    // unless "--" came before it.
    if (flagsOver || arg.size() < 2 || arg[0] != '-') {
      arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      flagsOver = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(helpText(command).c_str(), stdout);
      return false;
    }
    if (arg == "--version") {
      std::fputs(versionLine(command.program).c_str(), stdout);
      return false;
    }
    std::string value;
    bool valueGiven = false;
    const std::size_t equals = arg.find('=');
    // Only long flags split at "=", and at the first one: "--name=a=b" gives the value "a=b".
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      valueGiven = true;
    }
    const Flag* flag = flagNamed(command, arg);
    if (flag == nullptr) {
      std::vector<std::string> names = {"--help", "--version"};
      for (const Flag& f : command.flags) {
        names.push_back("--" + f.name);
        for (const std::string& alias : f.aliases) names.push_back("--" + alias);
      }
      const std::string near = closestName(arg, names);
      refuse(command,
             "unknown option " + arg + (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    if (flag->value.empty()) {
      if (valueGiven) refuse(command, arg + " takes no value");
    } else if (!valueGiven) {
      if (i + 1 == argc) refuse(command, arg + " needs a value (" + flag->value + ")");
      // The next word is taken whatever it looks like, so a value may start with a dash.
      value = argv[++i];
    }
    const std::string refusal = flag->take(value);
    if (!refusal.empty()) refuse(command, refusal);
  }
  if (arguments.size() < command.required) {
    // With two required and one given, arguments[1] names the first one missing. This needs
    // required to be no more than the number of names in command.arguments.
    refuse(command, "missing " + command.arguments[arguments.size()]);
  }
  if (arguments.size() > command.arguments.size()) {
    refuse(command, "unexpected argument " + arguments[command.arguments.size()]);
  }
  return true;
}

}  // namespace varnel::tools
