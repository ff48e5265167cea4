// varnel_peak_memory: runs a command and reports the largest resident set the command itself
// reached, read as it exits (VmHWM), as "peak_kb N" on standard error, or with -o FILE in FILE
// (the command's standard error left to it alone), followed there by "signal S" when a signal
// ended the command. A child's rusage would also count the
// resident set of the process that started it, shared until the command starts.
// Exits with the command's status (128 + the signal when a signal ended it).
//   varnel_peak_memory [-o FILE] COMMAND [ARG...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "peak_trace.h"

int main(int argc, char** argv) {
  const char* report = nullptr;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-o") == 0) {
    report = argv[2];
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [-o FILE] COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (!varnel::testing::traceThisChild()) _exit(127);
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }
  if (child < 0) return 127;
  long peakKb = 0;
  const int raw = varnel::testing::waitTraced(child, peakKb);
  if (raw == -1) return 127;
  FILE* out = report != nullptr ? std::fopen(report, "w") : stderr;
  if (out == nullptr) {
    std::perror(report);
    return 127;
  }
  std::fprintf(out, "peak_kb %ld\n", peakKb);
  // In a file of its own, a signal is told apart from an exit status of 128 + the signal.
  if (out != stderr && WIFSIGNALED(raw)) std::fprintf(out, "signal %d\n", WTERMSIG(raw));
  if (out != stderr && std::fclose(out) != 0) return 127;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
