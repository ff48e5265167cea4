#include <cstdio>

#include "varnel.h"

int main() {
  varnel::openStandardStreams();
  const int status = varnel::runGuarded(varnel::varnelMain);
  // Standard output is one of the run's outputs: a failed write to it (a full disk) must not end
  // as success. It cannot carry its own failure line, so that goes to standard error.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("Can't write standard output.\n", stderr);
    return 1;
  }
  return status;
}
