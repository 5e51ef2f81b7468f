// A screen and a key script in memory for the error box: records what the
// screen showed at every key read.
#pragma once

#include <deque>
#include <vector>

#include "core/error.h"
#include "runtime/error_box.h"

namespace zolm::test {

struct ScriptedInput {
  int code;
  int row = -1;     // mouse position recorded with a mouse code
  int column = -1;
};

class MemoryBoxConsole final : public BoxConsole {
 public:
  MemoryBoxConsole(int rows, int columns) : rows_(rows), columns_(columns) {
    cells_.resize(static_cast<std::size_t>(rows * columns));
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      cells_[i] = BoxCell{static_cast<unsigned char>('a' + i % 26), 0x07};
    }
  }

  std::deque<ScriptedInput> keys;
  int cursor_row = 3, cursor_column = 7;
  bool cursor_visible = true;
  int show_calls = 0;
  // The screen at each key read, before the key is taken.
  std::vector<std::vector<BoxCell>> seen;

  int rows() const override { return rows_; }
  int columns() const override { return columns_; }
  BoxCell cell(int row, int column) const override { return cells_.at(index(row, column)); }
  void put(int row, int column, BoxCell cell) override { cells_.at(index(row, column)) = cell; }
  void save_and_hide_cursor() override {
    saved_ = {cursor_row, cursor_column, cursor_visible};
    cursor_visible = false;
  }
  void restore_cursor() override {
    cursor_row = saved_.row;
    cursor_column = saved_.column;
    cursor_visible = saved_.visible;
  }
  void show() override { ++show_calls; }
  int read_key_or_mouse() override {
    seen.push_back(cells_);
    if (keys.empty()) throw RunStop{0};  // like a closed console: ends the box
    ScriptedInput in = keys.front();
    keys.pop_front();
    if (in.row >= 0) {
      mouse_row_ = in.row;
      mouse_column_ = in.column;
    }
    return in.code;
  }
  int mouse_row() const override { return mouse_row_; }
  int mouse_column() const override { return mouse_column_; }

  const std::vector<BoxCell>& cells() const { return cells_; }
  static BoxCell at(const std::vector<BoxCell>& screen, int columns, int row, int column) {
    return screen.at(static_cast<std::size_t>(row * columns + column));
  }

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  struct Cursor {
    int row = 0, column = 0;
    bool visible = true;
  };
  int rows_, columns_;
  std::vector<BoxCell> cells_;
  Cursor saved_;
  int mouse_row_ = -1, mouse_column_ = -1;
};

}  // namespace zolm::test
