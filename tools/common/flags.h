// The tools' command lines: one table of flags per tool, one parser, and the help printed from
// the table, so that the default a help shows is the default the tool uses.
//
// A flag is "--name VALUE" (or "--name=VALUE"), its letter "-x VALUE" where it has one, or a
// switch without a value. "--" ends the flags; "-" alone is an argument. Old names of a flag are
// kept as aliases: they work and the help names them.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace varnel::tools {

struct Flag {
  std::string name;                  // long name without its dashes: "top"
  char letter = 0;                   // short form, 0 for none: 'n' for -n
  std::vector<std::string> aliases;  // older long names, without dashes
  std::string value;                 // the value's name in the help ("N"); empty for a switch
  std::string help;                  // what it does, one line
  std::string shown;                 // the default as the help shows it; empty: none shown
  // Takes the value given; returns "" or the line that refuses it. For a switch, called with "".
  std::function<std::string(const std::string&)> take;
};

// A whole number of at least least, and at most the target type's largest value.
template <typename Int>
Flag wholeFlag(std::string name, char letter, Int* target, long long least, std::string value,
               std::string help, std::string shown = "");
// A decimal number (no "inf", "nan" or hexadecimal) of at least least.
Flag realFlag(std::string name, char letter, double* target, double least, std::string value,
              std::string help, std::string shown = "");
// A positive decimal number, kept as written (the configuration's epsilon).
Flag positiveTextFlag(std::string name, std::string* target, std::string value, std::string help);
// Any text but an empty one.
Flag textFlag(std::string name, char letter, std::string* target, std::string value,
              std::string help, std::string shown = "");
Flag switchFlag(std::string name, char letter, bool* target, std::string help);
// One of names (their first words; later entries with the same setter are aliases, not shown);
// noun names the idea in the refusal: "unknown format csv; known: blank, comma, header, pairs".
Flag choiceFlag(std::string name, char letter, std::string noun,
                std::vector<std::pair<std::string, std::function<void()>>> names,
                std::vector<std::string> shownNames, std::string value, std::string help,
                std::string shown);

// A command's table and what its help says around it.
struct Command {
  std::string program;   // "varnel_convert", or "varnel_config make"
  std::string synopsis;  // the arguments after the program: "INPUT OUTPUT [options]"
  std::string about;     // what it does, lines of at most 100 columns, each ending with '\n'
  std::string example;   // one or more command lines, each ending with '\n'
  std::vector<Flag> flags;
  std::vector<std::string> arguments;  // the names of the arguments, in order
  std::size_t required = 0;            // how many of them must be given
};

// "PROGRAM VERSION\n", the tool's name without its subcommand and the project's version.
std::string versionLine(const std::string& program);
// "usage: PROGRAM SYNOPSIS\n"
std::string usageLine(const Command& command);
// The usage line, what it does, every flag with its value, default and aliases, and the example.
std::string helpText(const Command& command);

// Parses argv[first ..] against command's flags, setting each flag given through its take, and
// returns the arguments. Returns false after printing the help on standard output when -h or
// --help is given, or the version line when --version is. Ends the run (throws Failure, status 1)
// with the refusal and the usage line on an unknown flag ("unknown option --fromat (did you mean
// --format?)"), a missing or refused value, or too few or too many arguments.
bool parseCommandLine(const Command& command, int argc, char** argv, int first,
                      std::vector<std::string>& arguments);

// The argument text named name (as the synopsis names it) as a whole number in least .. most.
// Ends the run as a refused flag value does: "NUM_ITEMS x: not a whole number of at least 1."
long long wholeArgument(const Command& command, const std::string& name, const std::string& text,
                        long long least, long long most = std::numeric_limits<int>::max());

// The closest of names to word by edit distance, when it is close enough to be a likely typing
// slip (at most a third of its length, and at most 2); "" otherwise.
std::string closestName(const std::string& word, const std::vector<std::string>& names);

// Strict numbers: the whole token, decimal, in long long (parseWhole) or a finite float.
bool parseWhole(const std::string& token, long long& value);
bool parseReal(const std::string& token, double& value);

template <typename Int>
Flag wholeFlag(std::string name, char letter, Int* target, long long least, std::string value,
               std::string help, std::string shown) {
  Flag flag;
  const std::string dashed = "--" + name;
  flag.name = std::move(name);
  flag.letter = letter;
  flag.value = std::move(value);
  flag.help = std::move(help);
  flag.shown = shown.empty() ? std::to_string(*target) : std::move(shown);
  flag.take = [dashed, target, least](const std::string& text) -> std::string {
    long long v = 0;
    if (!parseWhole(text, v) || v < least ||
        v > static_cast<long long>(std::numeric_limits<Int>::max())) {
      return dashed + " " + text + ": not a whole number of at least " + std::to_string(least) +
             ".";
    }
    *target = static_cast<Int>(v);
    return "";
  };
  return flag;
}

}  // namespace varnel::tools
