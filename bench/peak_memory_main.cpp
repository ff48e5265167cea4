// varnel_peak_memory: runs a command and reports the largest resident set the command itself
// reached, read as it exits (VmHWM), as "peak_kb N" on standard error. A child's rusage would
// also count the resident set of the process that started it, shared until the command starts.
// Exits with the command's status (128 + the signal when a signal ended it).
//   varnel_peak_memory COMMAND [ARG...]
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  if (child < 0) return 127;
  long peakKb = 0;
  int raw = 0;
  bool started = false;
  for (;;) {
    if (waitpid(child, &raw, 0) != child) return 127;
    if (!WIFSTOPPED(raw)) break;
    int signal = WSTOPSIG(raw);
    if (!started) {
      // The stop after the command started.
      started = true;
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      signal = 0;
    } else if ((raw >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peakKb = peakResidentKb(child);
      signal = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
  std::fprintf(stderr, "peak_kb %ld\n", peakKb);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
