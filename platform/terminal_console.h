// The console on the terminal: drawn through /dev/tty with ANSI sequences,
// keys read from it in raw mode. No alternate screen: the last screen stays.
#pragma once

#include <memory>
#include <string>

#include <termios.h>

#include "platform/console_backend.h"
#include "platform/key_reader.h"

namespace zolm::platform {

// The ANSI SGR sequence of a PC colour attribute (PC colour numbers are not
// ANSI numbers: PC 1 is blue, 4 is red; bit 3 is the bright half).
std::string sgr_of_attribute(unsigned char attribute);

class TerminalConsole final : public ConsoleBackend {
 public:
  // Opens /dev/tty and takes it over; nullptr when there is no terminal.
  static std::unique_ptr<TerminalConsole> open();
  ~TerminalConsole() override;

  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  void draw(int row, int col, const Cell* cells, int n) override;
  void place_cursor(int row, int col, bool visible) override;
  void flush() override;
  InputEvent read_input(int timeout_ms) override;
  bool input_ended() const override { return false; }  // a gone terminal raises the break flag
  int take_break() override;
  void release() override;

 private:
  TerminalConsole(int fd, const termios& saved, int rows, int cols);
  void write_all(const std::string& bytes);

  int fd_;
  termios saved_;
  int rows_;
  int cols_;
  KeyReader reader_;
  std::string out_;
  int current_attribute_ = -1;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  bool cursor_dirty_ = true;
  bool cursor_shown_ = false;
  bool gone_ = false;
  bool released_ = false;
};

}  // namespace zolm::platform
