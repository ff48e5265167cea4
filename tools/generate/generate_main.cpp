// varnel_generate: writes a synthetic basket file in the transaction file format.
#include <cstdio>
#include <string>

#include "basket_generator.h"
#include "config_tool.h"
#include "safe_file.h"
#include "varnel.h"

namespace {

constexpr const char* kUsage =
    "usage: varnel_generate [--transactions D] [--length T] [--pattern-length I] [--items N]\n"
    "                       [--patterns L] [--correlation R] [--corruption C]\n"
    "                       [--corruption-variance V] [--seed S] OUTPUT\n";

constexpr const char* kHelp =
    "Writes D synthetic transactions to OUTPUT in the program's transaction format (each its\n"
    "length, then its items, one a line): lengths are Poisson-distributed with mean T, filled\n"
    "from L weighted patterns of mean length I over items 0 .. N - 1; each pattern shares a\n"
    "fraction (mean R) of its items with the previous one and loses items by a corruption level\n"
    "of mean C and variance V. The same options give the same file.\n"
    "  --transactions D (-D)         default 100000\n"
    "  --length T (-T)               average transaction length, default 10\n"
    "  --pattern-length I (-I)       average pattern length, default 4\n"
    "  --items N (-N)                default 1000\n"
    "  --patterns L (-L)             default 2000\n"
    "  --correlation R (-R)          default 0.5\n"
    "  --corruption C (-C)           default 0.5\n"
    "  --corruption-variance V (-V)  default 0.1\n"
    "  --seed S (-S)                 default 1\n";

[[noreturn]] void fail(const std::string& line) { throw varnel::Failure(line, 1); }

int generateMain(int argc, char** argv) {
  varnel::generate::BasketParameters p;
  std::string output;
  struct Option {
    const char* name;
    const char* letter;
    long long* whole;  // exactly one of whole and real is set
    double* real;
    double least;
  };
  long long transactions = p.transactions;
  long long items = p.items;
  long long patterns = p.patterns;
  long long seed = static_cast<long long>(p.seed);
  const Option options[] = {
      {"--transactions", "-D", &transactions, nullptr, 0},
      {"--length", "-T", nullptr, &p.averageLength, 0},
      {"--pattern-length", "-I", nullptr, &p.averagePattern, 0},
      {"--items", "-N", &items, nullptr, 1},
      {"--patterns", "-L", &patterns, nullptr, 1},
      {"--correlation", "-R", nullptr, &p.correlation, 0},
      {"--corruption", "-C", nullptr, &p.corruptionMean, -1e300},
      {"--corruption-variance", "-V", nullptr, &p.corruptionVariance, 0},
      {"--seed", "-S", &seed, nullptr, 0},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    }
    const Option* option = nullptr;
    for (const Option& o : options) {
      if (arg == o.name || arg == o.letter) option = &o;
    }
    if (option == nullptr) {
      if (arg.empty() || arg[0] == '-' || !output.empty()) fail(kUsage);
      output = arg;
      continue;
    }
    if (i + 1 == argc) fail(arg + " needs a value.\n" + kUsage);
    const std::string value = argv[++i];
    long long whole = 0;
    double real = 0;
    if (option->whole != nullptr) {
      if (!varnel::config::parseInt(value, whole) || static_cast<double>(whole) < option->least) {
        fail(arg + " " + value + ": not a whole number of at least " +
             std::to_string(static_cast<long long>(option->least)) + ".\n");
      }
      *option->whole = whole;
    } else {
      if (!varnel::config::parseFloat(value, real) || real < option->least) {
        fail(arg + " " + value + ": not a number of at least " +
             std::to_string(static_cast<long long>(option->least)) + ".\n");
      }
      *option->real = real;
    }
  }
  if (output.empty()) fail(kUsage);
  p.transactions = static_cast<int>(transactions);
  p.items = static_cast<int>(items);
  p.patterns = static_cast<int>(patterns);
  p.seed = static_cast<std::uint64_t>(seed);
  varnel::tools::SafeOutput out(output);
  if (!varnel::generate::writeBaskets(out.stream(), varnel::generate::generateBaskets(p))) {
    fail("Can't write output file, " + output + ".\n");
  }
  out.commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return varnel::tools::runTool(generateMain, argc, argv); }
