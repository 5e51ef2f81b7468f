/*
 * Plays a deque of scripted entries in order: read_input hands out events from the front and
 * take_break hands out signal numbers, each refusing an entry meant for the other. Drawn cells go
 * into a row-major grid that shown reads back.
 */
#include "platform/memory_console.h"

namespace zolm::platform {

MemoryConsole::MemoryConsole(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * cols) {}

void MemoryConsole::push_key(int code) { script_.push_back({InputEvent{code, 0, 0}, 0}); }

void MemoryConsole::push_text(std::string_view bytes) {
  // Bytes are read as unsigned, so 0xE9 gives key 233 rather than a negative code.
  for (unsigned char b : bytes) push_key(b);
}

void MemoryConsole::push_mouse(int code, int row, int col) {
  script_.push_back({InputEvent{code, row, col}, 0});
}

void MemoryConsole::push_break(int signal_number) { script_.push_back({InputEvent{}, signal_number}); }

Cell MemoryConsole::shown(int row, int col) const {
  // Outside the grid it gives a default cell rather than failing.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return Cell{};
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void MemoryConsole::draw(int row, int col, const Cell* cells, int n) {
  for (int i = 0; i < n; ++i) {
    cells_[static_cast<std::size_t>(row) * cols_ + col + i] = cells[i];
  }
}

void MemoryConsole::place_cursor(int row, int col, bool visible) {
  cursor_row_ = row;
  cursor_col_ = col;
  cursor_visible_ = visible;
}

InputEvent MemoryConsole::read_input(int /*timeout_ms*/) {
  // A break at the front blocks input: no event comes out until take_break removes it.
  if (script_.empty() || script_.front().break_signal != 0) return InputEvent{};
  InputEvent e = script_.front().event;
  script_.pop_front();
  return e;
}

int MemoryConsole::take_break() {
  if (script_.empty() || script_.front().break_signal == 0) return 0;
  const int signal_number = script_.front().break_signal;
  script_.pop_front();
  return signal_number;
}

}  // namespace zolm::platform
