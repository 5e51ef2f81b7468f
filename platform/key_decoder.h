// Terminal input bytes -> the program's key and mouse codes. A pure function,
// shared by the terminal and the headless console.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console_backend.h"

namespace zolm::platform {

struct DecodedInput {
  std::size_t consumed = 0;  // 0: the bytes are the start of a longer sequence; wait for more
  InputEvent event;          // code 0: bytes consumed that give no key
};

// Decodes the first key of bytes (which must not be empty). complete is true
// when no more bytes are to come soon (the escape timeout has passed, or the
// input has ended): a lone ESC is then Esc, and a cut sequence is taken apart.
//
// Plain bytes: printable ASCII as is, 1-26 Ctrl+letter (Enter 13, Tab 9),
// 0x7F Backspace (8), UTF-8 characters to their code page 437 byte (63 when
// there is none). ESC + letter: Alt+letter (Alt+C 302); ESC + 0x7F: Alt+Backspace.
// CSI and SS3 sequences of xterm and tmux with modifiers (;2 Shift, ;3 Alt,
// ;5 Ctrl): cursor keys, Home, End, PgUp, PgDn, Ins, Del, F1-F12, Shift+Tab.
// SGR mouse reports (CSI < b ; x ; y M/m) give mouse codes with the cell.
DecodedInput decode_input(std::string_view bytes, bool complete);

}  // namespace zolm::platform
