// The console without a terminal: a 25 x 80 grid kept only in memory (the
// screen holds the cells; nothing is drawn anywhere) and keys read from
// standard input, decoded as on the terminal.
#pragma once

#include "platform/console_backend.h"
#include "platform/key_reader.h"

namespace zolm::platform {

class HeadlessConsole final : public ConsoleBackend {
 public:
  explicit HeadlessConsole(int input_fd);

  int rows() const override { return 25; }
  int cols() const override { return 80; }
  void draw(int, int, const Cell*, int) override {}
  void place_cursor(int, int, bool) override {}
  void flush() override {}
  InputEvent read_input(int timeout_ms) override { return reader_.next(timeout_ms); }
  // Standard input has ended and every byte of it was taken.
  bool input_ended() const override { return reader_.drained(); }
  int take_break() override;
  void release() override {}

 private:
  KeyReader reader_;
};

}  // namespace zolm::platform
