#include "platform/memory_console.h"

namespace zolm::platform {

MemoryConsole::MemoryConsole(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * cols) {}

void MemoryConsole::push_key(int code) { script_.push_back({InputEvent{code, 0, 0}, false}); }

void MemoryConsole::push_text(std::string_view bytes) {
  for (unsigned char b : bytes) push_key(b);
}

void MemoryConsole::push_mouse(int code, int row, int col) {
  script_.push_back({InputEvent{code, row, col}, false});
}

void MemoryConsole::push_break() { script_.push_back({InputEvent{}, true}); }

Cell MemoryConsole::shown(int row, int col) const {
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
  if (script_.empty() || script_.front().is_break) return InputEvent{};
  InputEvent e = script_.front().event;
  script_.pop_front();
  return e;
}

bool MemoryConsole::take_break() {
  if (script_.empty() || !script_.front().is_break) return false;
  script_.pop_front();
  return true;
}

}  // namespace zolm::platform
