#include "child_run.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace varnel::testing {

ChildRun runChild(const std::string& dir, bool asNobody) {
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
    execl(VARNEL_EXE, VARNEL_EXE, static_cast<char*>(nullptr));
    _exit(kCannotRun);
  }
  int raw = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &raw, 0, &usage) == child) {
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.peakMemoryKb = usage.ru_maxrss;
  }
  ::close(out);
  run.out = readFile(templ);
  std::remove(templ);
  return run;
}

}  // namespace varnel::testing
