// The break flag: the stand-in for Ctrl+Break and the closing of the console
// window. SIGHUP, SIGTERM and SIGINT set it (the handler does nothing else);
// the terminal backend also sets it when the terminal is gone (EIO).
#pragma once

namespace zolm::platform {

// Installs the handlers (without SA_RESTART, so a waiting poll wakes up) and
// ignores SIGPIPE.
void install_break_handlers();
// Sets the flag (from the program's own thread).
void raise_break_flag();
// Reads and clears the flag.
bool take_break_flag();

}  // namespace zolm::platform
