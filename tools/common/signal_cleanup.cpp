#include "signal_cleanup.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace varnel::tools {

namespace {

constexpr int kSlots = 32;
constexpr std::size_t kPathBytes = 4096;

// A slot's state: free, being filled, or holding a path of one kind.
enum : int { kFree = 0, kFilling = 1, kFile = 2, kDirectory = 3 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kPathBytes];
};
Slot slots[kSlots];

// The entries' buffer of a directory being emptied in the handler.
alignas(8) char entries[8192];

// Removes every plain entry of the directory at path, then the directory.
void removeDirectory(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    for (;;) {
      const long got = syscall(SYS_getdents64, fd, entries, sizeof entries);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
        unsigned short length;
        std::memcpy(&length, entries + at + 16, sizeof length);
        const char* name = entries + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(fd, name, 0);
        at += length;
      }
    }
    close(fd);
  }
  rmdir(path);
}

void removeEverything(int signal) {
  for (int kind : {kFile, kDirectory}) {
    for (Slot& slot : slots) {
      if (slot.state.load(std::memory_order_acquire) != kind) continue;
      if (kind == kFile) {
        unlink(slot.path);
      } else {
        removeDirectory(slot.path);
      }
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // delivered once the handler returns, with the default action
}

extern "C" void onEndingSignal(int signal) {
  const int saved = errno;
  removeEverything(signal);
  errno = saved;
}

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ};

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kEndingSignals) {
    // Only a signal left at its default action is taken over: one the tool's caller ignores
    // stays ignored, and one it handles (a fuzzing engine's SIGALRM, an interpreter's SIGINT)
    // stays its own.
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
        old.sa_handler == SIG_DFL) {
      sigaction(signal, &action, nullptr);
    }
  }
}

void installHandlersOnce() {
  static std::once_flag installed;
  std::call_once(installed, installHandlers);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  installHandlersOnce();
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndingSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void RemovedOnSignal::remember(const std::string& path, Kind kind) {
  forget();
  installHandlersOnce();
  if (path.size() >= kPathBytes) return;
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!slots[k].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
    slots[k].state.store(kind == Kind::kFile ? kFile : kDirectory, std::memory_order_release);
    slot_ = k;
    return;
  }
}

void RemovedOnSignal::forget() {
  if (slot_ < 0) return;
  slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

}  // namespace varnel::tools
