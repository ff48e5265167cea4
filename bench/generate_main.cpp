// varnel_generate: writes a synthetic basket file.
//   varnel_generate [-D transactions] [-T avg length] [-I avg pattern length] [-L patterns]
//                   [-N items] [-S seed] OUTPUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basket_generator.h"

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
    std::fprintf(stderr, "usage: %s [-D n] [-T avg] [-I avg] [-L n] [-N n] [-S seed] OUTPUT\n",
                 argv[0]);
    return 2;
  }
  if (output.empty() || p.transactions < 0 || p.items < 1 || p.patterns < 1) {
    std::fprintf(stderr, "usage: %s [-D n] [-T avg] [-I avg] [-L n] [-N n] [-S seed] OUTPUT\n",
                 argv[0]);
    return 2;
  }
  if (!varnel::bench::writeBaskets(output, varnel::bench::generateBaskets(p))) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
