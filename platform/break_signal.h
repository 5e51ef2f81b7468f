// The break flag: the stand-in for Ctrl+Break and the closing of the console
// window. SIGHUP, SIGTERM and SIGINT set it (the handler does nothing else);
// the terminal backend also sets it when the terminal is gone (EIO). The flag
// keeps the number of the signal behind it, which gives the exit code.
#pragma once

#include <csignal>

namespace zolm::platform {

// Installs the handlers (without SA_RESTART, so a waiting poll wakes up) and
// ignores SIGPIPE and SIGXFSZ (a file-size limit then fails the write).
void install_break_handlers();
// Sets the flag from the program's own thread (a terminal that is gone counts
// as hung up); a flag already set keeps its signal.
void raise_break_flag(int signal_number = SIGHUP);
// Reads and clears the flag: the signal's number, 0 when it was not set.
int take_break_flag();
// Whether the flag is set, leaving it set (for loops that retry after EINTR).
bool break_flag_set();
// Once the stop has run: SIGHUP, SIGTERM and SIGINT end the process at once
// from here on. Gives the signal that set the flag since it was last read,
// 0 when none did.
int end_break_handling();

}  // namespace zolm::platform
