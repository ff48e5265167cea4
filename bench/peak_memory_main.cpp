// varnel_peak_memory: runs a command and reports the largest resident set the command itself
// reached, read as it exits (VmHWM), as "peak_kb N" on standard error. A child's rusage would
// also count the resident set of the process that started it, shared until the command starts.
// Exits with the command's status (128 + the signal when a signal ended it).
//   varnel_peak_memory COMMAND [ARG...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "peak_trace.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (!varnel::testing::traceThisChild()) _exit(127);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  if (child < 0) return 127;
  long peakKb = 0;
  const int raw = varnel::testing::waitTraced(child, peakKb);
  if (raw == -1) return 127;
  std::fprintf(stderr, "peak_kb %ld\n", peakKb);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
