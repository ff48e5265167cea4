#include "child_run.h"

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "test_support.h"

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

// Waits for the traced child to end, passing its signals on; reads its peak as it exits.
int traceToExit(pid_t child, long& peakKb) {
  int raw = 0;
  // The first stop is the one after the program started.
  if (waitpid(child, &raw, 0) != child) return -1;
  if (!WIFSTOPPED(raw)) return raw;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  for (;;) {
    if (waitpid(child, &raw, 0) != child) return -1;
    if (!WIFSTOPPED(raw)) return raw;
    int signal = WSTOPSIG(raw);
    if ((raw >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peakKb = peakResidentKb(child);
      signal = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
}

}  // namespace

ChildRun runChild(const std::string& dir, bool asNobody, bool measurePeak) {
  ChildRun run;
  char templ[] = "/tmp/varnel-run-XXXXXX";
  const int out = mkstemp(templ);
  if (out < 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    if (asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(kCannotRun);
    }
    if (chdir(dir.c_str()) != 0 || dup2(out, 1) < 0) _exit(kCannotRun);
    // Where tracing is not allowed the program runs untraced and its peak stays 0.
    if (measurePeak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execl(VARNEL_EXE, VARNEL_EXE, static_cast<char*>(nullptr));
    _exit(kCannotRun);
  }
  if (child > 0) {
    int raw = -1;
    if (measurePeak) {
      raw = traceToExit(child, run.peakMemoryKb);
    } else if (waitpid(child, &raw, 0) != child) {
      raw = -1;
    }
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  }
  ::close(out);
  run.out = readFile(templ);
  std::remove(templ);
  return run;
}

}  // namespace varnel::testing
