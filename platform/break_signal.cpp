#include "platform/break_signal.h"

#include <atomic>

namespace zolm::platform {
namespace {

// The one process-wide state of the program: a signal handler can reach
// nothing else. 0: not set; otherwise the number of the signal.
std::atomic<int> g_break{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_break_signal(int signal_number) { g_break.store(signal_number); }

void ignore(int signal_number) {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(signal_number, &sa, nullptr);
}

}  // namespace

void install_break_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_break_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  ignore(SIGPIPE);
  ignore(SIGXFSZ);
}

void raise_break_flag(int signal_number) {
  // A signal that set the flag first keeps its number.
  int none = 0;
  g_break.compare_exchange_strong(none, signal_number);
}

int take_break_flag() { return g_break.exchange(0); }

bool break_flag_set() { return g_break.load() != 0; }

int end_break_handling() {
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) ::signal(signal_number, SIG_DFL);
  return take_break_flag();
}

}  // namespace zolm::platform
