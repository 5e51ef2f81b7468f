#include "platform/break_signal.h"

#include <atomic>
#include <vector>

namespace zolm::platform {
namespace {

// The one process-wide state of the program: a signal handler can reach
// nothing else. 0: not set; otherwise the number of the signal.
std::atomic<int> g_break{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose handler this program installed (those not ignored by the
// parent), so that only they are handed back to their default action.
std::vector<int>& handled() {
  static std::vector<int> signals;
  return signals;
}

extern "C" void on_break_signal(int signal_number) { g_break.store(signal_number); }

void ignore(int signal_number) {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(signal_number, &sa, nullptr);
}

}  // namespace

std::vector<int> break_signals() {
  std::vector<int> signals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                              SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGIO
  signals.push_back(SIGIO);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) signals.push_back(signal_number);
  return signals;
}

void install_break_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_break_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  handled().clear();
  for (int signal_number : break_signals()) {
    struct sigaction old {};
    if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    if (sigaction(signal_number, &sa, nullptr) == 0) handled().push_back(signal_number);
  }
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
  for (int signal_number : handled()) ::signal(signal_number, SIG_DFL);
  handled().clear();
  return take_break_flag();
}

}  // namespace zolm::platform
