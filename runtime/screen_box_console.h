// The error box's view of the run's screen and keyboard.
#pragma once

#include "runtime/error_box.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace zolm {

class ScreenBoxConsole final : public BoxConsole {
 public:
  ScreenBoxConsole(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

  int rows() const override { return screen_.rows(); }
  int columns() const override { return screen_.cols(); }
  // Translates between the screen's cell and the box's cell field by field; reads outside the grid
  // give a blank in the standard colour.
  BoxCell cell(int row, int column) const override {
    const Cell c = screen_.cell(row, column);
    return BoxCell{c.byte, c.attribute};
  }
  void put(int row, int column, BoxCell cell) override {
    screen_.set_cell(row, column, Cell{cell.ch, cell.attr});
  }
  // The whole cursor state is kept, position and visibility, so restore_cursor puts back both
  // after the box hides it.
  void save_and_hide_cursor() override {
    saved_ = screen_.cursor_state();
    screen_.show_cursor(false);
  }
  void restore_cursor() override { screen_.restore_cursor(saved_); }
  // Nothing to do, since each set_cell already draws and flushes.
  void show() override {}  // the screen shows every change at once
  int read_key_or_mouse() override { return keyboard_.read_key(KeyFilter::KeysAndMouse, true); }
  int mouse_row() const override { return keyboard_.mouse_position().row; }
  int mouse_column() const override { return keyboard_.mouse_position().col; }
  // The error's line and choices are handed to the keyboard while the box waits for an answer.
  void set_waiting_error(std::string line, std::string choices) override {
    keyboard_.set_waiting_error(std::move(line), std::move(choices));
  }

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  CursorState saved_;
};

}  // namespace zolm
