// varnel_generate: writes a synthetic basket file in the transaction file format.
#include <cstdio>
#include <string>

#include "basket_generator.h"
#include "flags.h"
#include "safe_file.h"
#include "tool_main.h"
#include "varnel.h"

namespace {

// Leaves by exception instead of ending the process here, so once the failure is caught further
// up, generateMain's locals, the output object among them, are destroyed on the way.
[[noreturn]] void fail(const std::string& line) { throw varnel::Failure(line, 1); }

// Turns the command line into parameters, then generates and writes. The output object is made
// after the command line is accepted and committed last, so the order of these steps matters.
int generateMain(int argc, char** argv) {
  varnel::generate::BasketParameters p;
  // The flag is read through a signed long long while p.seed is unsigned, so the default of 1 is
  // copied out here and the result copied back after parsing.
  long long seed = static_cast<long long>(p.seed);
  namespace tools = varnel::tools;
  tools::Command command;
  command.program = "varnel_generate";
  command.synopsis = "[options] OUTPUT";
  command.about =
      "Writes D synthetic transactions to OUTPUT in the program's transaction format (each its\n"
      "length, then its items, one a line): lengths are Poisson-distributed with mean T, filled\n"
      "from L weighted patterns of mean length I over items 0 .. N - 1; each pattern shares a\n"
      "fraction (mean R) of its items with the previous one and loses items by a corruption level\n"
      "of mean C and variance V. With a length spread above 0 the lengths are log-normal\n"
      "instead (mean T, the logarithm of that spread): a heavy tail of long transactions. The same\n"
      "options give the same file.\n";
  command.example =
      "  varnel_generate --transactions 200000 --length 40 --pattern-length 10 t40.txt\n";
  command.arguments = {"OUTPUT"};
  command.required = 1;
  // The flags hold the addresses of p's fields and of seed, so both must stay alive until parsing
  // is done. The values already there are the defaults, for example 1000 items.
  command.flags = {
      tools::wholeFlag("transactions", 'D', &p.transactions, 0, "D", "transactions"),
      tools::realFlag("length", 'T', &p.averageLength, 0, "T", "average transaction length"),
      tools::realFlag("pattern-length", 'I', &p.averagePattern, 0, "I", "average pattern length"),
      tools::wholeFlag("items", 'N', &p.items, 1, "N", "items"),
      tools::wholeFlag("patterns", 'L', &p.patterns, 0, "L",
                       "patterns; 0: none, every item drawn on its own"),
      tools::realFlag("correlation", 'R', &p.correlation, 0, "R",
                      "mean share of a pattern's items taken from the previous one"),
      tools::realFlag("corruption", 'C', &p.corruptionMean, -1e301, "C", "mean corruption level"),
      tools::realFlag("corruption-variance", 'V', &p.corruptionVariance, 0, "V",
                      "variance of the corruption level"),
      tools::realFlag("length-spread", 0, &p.lengthSpread, 0, "SPREAD",
                      "0: Poisson lengths; above 0: log-normal lengths of this log spread"),
      tools::wholeFlag("longest", 0, &p.longest, 0, "M",
                       "0: no cap; above 0: the longest length drawn", "0"),
      tools::realFlag("item-skew", 0, &p.itemSkew, 0, "Z",
                      "0: uniform items; above 0: item i drawn by weight 1 / (i + 1)^Z"),
      tools::wholeFlag("seed", 'S', &seed, 0, "S", "seed of the random numbers"),
  };
  std::vector<std::string> arguments;
  // A false result ends the run with status 0 before the output object is made.
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  const std::string& output = arguments[0];
  p.seed = static_cast<std::uint64_t>(seed);
  varnel::tools::SafeOutput out(output);
  // The whole basket list is built in memory before the first write, so memory use grows with
  // transactions times average length.
  if (!varnel::generate::writeBaskets(out.stream(), varnel::generate::generateBaskets(p))) {
    fail("Can't write output file, " + output + ".\n");
  }
  // Reached only when writeBaskets returned true; a failed write throws past it.
  out.commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return generateMain(argc, argv); });
}
