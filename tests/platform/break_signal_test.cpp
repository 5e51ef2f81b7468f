#include "platform/break_signal.h"

#include <algorithm>
#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zolm::platform {
namespace {

bool holds(const std::vector<int>& signals, int signal_number) {
  return std::find(signals.begin(), signals.end(), signal_number) != signals.end();
}

TEST(BreakSignals, EveryCatchableEndingSignalButTheFaultsSetsTheFlag) {
  const std::vector<int> signals = break_signals();
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
                SIGPWR, SIGSTKFLT}) {
    EXPECT_TRUE(holds(signals, s)) << s;
  }
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) EXPECT_TRUE(holds(signals, s)) << s;
  // Faults, the two ignored signals, and those whose default does not end
  // the process (or that cannot be caught).
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE, SIGXFSZ, SIGCHLD, SIGCONT,
                SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGURG, SIGKILL}) {
    EXPECT_FALSE(holds(signals, s)) << s;
  }
}

// What a signal's disposition is: 0 default, 1 ignored, 2 a handler.
int disposition(int signal_number) {
  struct sigaction sa {};
  sigaction(signal_number, nullptr, &sa);
  return sa.sa_handler == SIG_DFL ? 0 : sa.sa_handler == SIG_IGN ? 1 : 2;
}

// In a child process (the test's own dispositions stay as they are): the
// parent leaves SIGUSR2 and SIGRTMIN+1 ignored, the handlers go in, each
// signal raised sets the flag with its number, and the end of break handling
// gives the others back to their default. The exit code is the first check
// that failed, 0 when none did.
int child_run() {
  ::signal(SIGUSR2, SIG_IGN);
  ::signal(SIGRTMIN + 1, SIG_IGN);
  install_break_handlers();
  if (disposition(SIGPIPE) != 1 || disposition(SIGXFSZ) != 1) return 1;
  if (disposition(SIGUSR2) != 1 || disposition(SIGRTMIN + 1) != 1) return 2;
  for (int s : break_signals()) {
    if (s == SIGUSR2 || s == SIGRTMIN + 1) continue;
    if (disposition(s) != 2) return 3;
    ::raise(s);
    if (take_break_flag() != s) return 4;
  }
  ::raise(SIGUSR2);
  if (take_break_flag() != 0) return 5;
  ::raise(SIGQUIT);
  if (end_break_handling() != SIGQUIT) return 6;
  for (int s : break_signals()) {
    const bool ignored = s == SIGUSR2 || s == SIGRTMIN + 1;
    if (disposition(s) != (ignored ? 1 : 0)) return 7;
  }
  return 0;
}

TEST(BreakSignals, HandlersGoInWhereTheParentDidNotIgnoreAndGoBackAtTheEnd) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child_run());
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zolm::platform
