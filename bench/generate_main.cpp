// varnel_generate: writes a synthetic basket file in the transaction file format.
//   varnel_generate [-D transactions] [-T avg length] [-I avg pattern length] [-L patterns]
//                   [-N items] [-R correlation] [-C corruption mean] [-V corruption variance]
//                   [-S seed] OUTPUT
// Defaults: D 100000, T 10, I 4, L 2000, N 1000, R 0.5, C 0.5, V 0.1, S 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basket_generator.h"

namespace {

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [-D n] [-T avg] [-I avg] [-L n] [-N n] [-R correlation] "
               "[-C corruption] [-V variance] [-S seed] OUTPUT\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  varnel::bench::BasketParameters p;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const char* flag = argv[i];
    if (flag[0] == '-' && flag[1] != '\0' && flag[2] == '\0' && i + 1 < argc) {
      const char* value = argv[++i];
      switch (flag[1]) {
        case 'D':
          p.transactions = std::atoi(value);
          continue;
        case 'T':
          p.averageLength = std::atof(value);
          continue;
        case 'I':
          p.averagePattern = std::atof(value);
          continue;
        case 'L':
          p.patterns = std::atoi(value);
          continue;
        case 'N':
          p.items = std::atoi(value);
          continue;
        case 'R':
          p.correlation = std::atof(value);
          continue;
        case 'C':
          p.corruptionMean = std::atof(value);
          continue;
        case 'V':
          p.corruptionVariance = std::atof(value);
          continue;
        case 'S':
          p.seed = std::strtoull(value, nullptr, 10);
          continue;
        default:
          break;
      }
    } else if (output.empty() && flag[0] != '-') {
      output = flag;
      continue;
    }
    return usage(argv[0]);
  }
  if (output.empty() || p.transactions < 0 || p.items < 1 || p.patterns < 1 ||
      p.averageLength < 0 || p.averagePattern < 0 || p.correlation < 0 ||
      p.corruptionVariance < 0) {
    return usage(argv[0]);
  }
  if (!varnel::bench::writeBaskets(output, varnel::bench::generateBaskets(p))) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
