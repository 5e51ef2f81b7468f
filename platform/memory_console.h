// A console in memory with scripted input, for tests: keeps what was drawn
// and plays its script of keys, mouse events and breaks in order. When the
// script is used up, the input counts as ended (a waiting key read cancels).
#pragma once

#include <csignal>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/console_backend.h"

namespace zolm::platform {

class MemoryConsole final : public ConsoleBackend {
 public:
  explicit MemoryConsole(int rows = 25, int cols = 80);

  // Script.
  void push_key(int code);
  void push_text(std::string_view bytes);  // each byte as its key code
  void push_mouse(int code, int row, int col);
  // A break as the signal of that number sets it (SIGHUP: the console closed).
  void push_break(int signal_number = SIGHUP);
  std::size_t pending_input() const { return script_.size(); }

  // What was shown.
  Cell shown(int row, int col) const;
  int shown_cursor_row() const { return cursor_row_; }
  int shown_cursor_col() const { return cursor_col_; }
  bool shown_cursor_visible() const { return cursor_visible_; }
  bool released() const { return released_; }

  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  void draw(int row, int col, const Cell* cells, int n) override;
  void place_cursor(int row, int col, bool visible) override;
  void flush() override {}
  InputEvent read_input(int timeout_ms) override;
  bool input_ended() const override { return script_.empty(); }
  int take_break() override;
  void release() override { released_ = true; }

 private:
  struct Scripted {
    InputEvent event;
    int break_signal = 0;  // not 0: a break by this signal
  };
  int rows_;
  int cols_;
  std::vector<Cell> cells_;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  bool released_ = false;
  std::deque<Scripted> script_;
};

}  // namespace zolm::platform
