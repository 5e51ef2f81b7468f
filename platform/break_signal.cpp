#include "platform/break_signal.h"

#include <atomic>
#include <csignal>

namespace zolm::platform {
namespace {

// The one process-wide state of the program: a signal handler can reach
// nothing else.
std::atomic<bool> g_break{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_break_signal(int) { g_break.store(true); }

}  // namespace

void install_break_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_break_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void raise_break_flag() { g_break.store(true); }

bool take_break_flag() { return g_break.exchange(false); }

}  // namespace zolm::platform
