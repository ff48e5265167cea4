#include "peak_trace.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace varnel::testing {

namespace {

// VmHWM of process pid in KB, or 0.
long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

bool isEvent(int raw, int event) { return (raw >> 8) == (SIGTRAP | (event << 8)); }

}  // namespace

bool traceThisChild() { return ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0; }

int waitTraced(pid_t child, long& peakKb) {
  int raw = 0;
  // The first stop is the one after the child started its program; an untraced child just ends.
  if (waitpid(child, &raw, 0) != child) return -1;
  if (!WIFSTOPPED(raw)) return raw;
  // Later programs it starts (a shell's exec) stop at an event, not with a signal to pass on.
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  for (;;) {
    if (waitpid(child, &raw, 0) != child) return -1;
    if (!WIFSTOPPED(raw)) return raw;
    int signal = WSTOPSIG(raw);
    if (isEvent(raw, PTRACE_EVENT_EXIT)) {
      peakKb = peakResidentKb(child);
      signal = 0;
    } else if (isEvent(raw, PTRACE_EVENT_EXEC)) {
      signal = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
}

}  // namespace varnel::testing
