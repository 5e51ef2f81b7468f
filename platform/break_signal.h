// The break flag: the stand-in for Ctrl+Break and the closing of the console
// window. Every signal whose default action ends the process and that may be
// caught sets it (the handler does nothing else): SIGHUP, SIGINT, SIGTERM and
// the others of break_signals(); the terminal backend also sets it when the
// terminal is gone (EIO). The flag keeps the number of the signal behind it,
// which gives the exit code.
#pragma once

#include <csignal>
#include <vector>

namespace zolm::platform {

// The signals that set the flag: HUP, INT, QUIT, TERM, ALRM, USR1, USR2,
// VTALRM, PROF, XCPU, IO, PWR, STKFLT (where the system has them) and every
// real-time signal. The signals of faults (SEGV, BUS, FPE, ILL, ABRT, TRAP,
// SYS) are left alone: the run cannot go on after them.
std::vector<int> break_signals();
// Installs the handler for each of them (without SA_RESTART, so a waiting
// poll wakes up), except a signal that the parent set to be ignored, which
// stays ignored; ignores SIGPIPE and SIGXFSZ (a write then fails with its
// error; a file-size limit gives EFBIG).
void install_break_handlers();
// Sets the flag from the program's own thread (a terminal that is gone counts
// as hung up); a flag already set keeps its signal.
void raise_break_flag(int signal_number = SIGHUP);
// Reads and clears the flag: the signal's number, 0 when it was not set.
int take_break_flag();
// Whether the flag is set, leaving it set (for loops that retry after EINTR).
bool break_flag_set();
// Once the stop has run: the signals that got the handler end the process
// at once from here on (their default action). Gives the signal that set the
// flag since it was last read, 0 when none did.
int end_break_handling();

}  // namespace zolm::platform
