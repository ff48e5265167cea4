// What a tool leaves behind when a signal ends it: nothing of its own. A temporary file or
// scratch directory is registered while it exists; a signal that would end the tool (SIGHUP,
// SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ) first removes every registered
// path, then ends the tool by that signal as it would have without the handler. Only a signal at
// its default action when the first path is registered is handled so: one that was ignored stays
// ignored, and one the process already handles keeps its handler. The handler only calls
// async-signal-safe functions on fixed storage.
#pragma once

#include <signal.h>

#include <string>

namespace varnel::tools {

// One registered path (none at first), forgotten when the object goes or at forget(). A path too
// long for the registry's storage, or one more than it holds, is not registered (the tool then
// works as without it).
class RemovedOnSignal {
 public:
  enum class Kind { kFile, kDirectory };  // a directory: its entries, then itself
  RemovedOnSignal() = default;
  ~RemovedOnSignal() { forget(); }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  // Registers path in place of what was registered before.
  void remember(const std::string& path, Kind kind);
  void forget();

 private:
  int slot_ = -1;
};

// Holds off the signals the registry handles while it lives (their handlers installed first),
// so that a path created and registered under it is never left between the two.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace varnel::tools
