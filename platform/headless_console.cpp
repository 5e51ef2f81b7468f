/*
 * Pairs a key reader on the given descriptor with drawing that does nothing; open_console picks
 * the terminal console when standard input is a terminal and /dev/tty opens, and this one
 * otherwise.
 */
#include "platform/headless_console.h"

#include <unistd.h>

#include "platform/break_signal.h"
#include "platform/terminal_console.h"

namespace zolm::platform {

HeadlessConsole::HeadlessConsole(int input_fd) : reader_(input_fd) {}

int HeadlessConsole::take_break() { return take_break_flag(); }

std::unique_ptr<ConsoleBackend> open_console() {
  if (::isatty(STDIN_FILENO)) {
    if (auto terminal = TerminalConsole::open()) return terminal;
  }
  return std::make_unique<HeadlessConsole>(STDIN_FILENO);
}

}  // namespace zolm::platform
