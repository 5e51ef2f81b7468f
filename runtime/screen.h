// The screen: a grid of cells (code page 437 byte + colour attribute) with a
// cursor. Every operation shows its changes on the console at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console_backend.h"

namespace zolm {

using platform::Cell;

inline constexpr unsigned char kStandardColour = 0x07;  // "W/N": clearing, positioned and line output
inline constexpr unsigned char kFieldColour = 0x70;     // "N/W": input fields

// The cursor: position (the column may lie past the last one) and whether it
// is switched on. The console shows it only when it is on and inside the grid.
struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = true;
};

// The cells of a rectangle, kept to be put back later (the error box).
struct SavedRect {
  int top = 0;
  int left = 0;
  int bottom = -1;
  int right = -1;
  std::vector<Cell> cells;
};

class Screen {
 public:
  // Takes the grid size from the console; the cells start blank in the
  // standard colour, the cursor at (0, 0).
  explicit Screen(platform::ConsoleBackend& console);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  // Cells. Reads outside the grid give a blank in the standard colour; writes
  // outside it are dropped.
  Cell cell(int row, int col) const;
  unsigned char byte_at(int row, int col) const { return cell(row, col).byte; }
  unsigned char attribute_at(int row, int col) const { return cell(row, col).attribute; }
  void set_cell(int row, int col, Cell c);
  // The bytes of one row (tests and checks).
  std::string row_text(int row) const;

  // Writes a text from (row, col) to the right in the given colour, cut at the
  // edges; the cursor does not move.
  void write_text(int row, int col, std::string_view text, unsigned char attribute);

  // Clear screen: every cell a blank in the standard colour, cursor to (0, 0).
  void clear();
  // Positioned output: the text at (row, col) in the standard colour, cut at
  // the last column; the cursor goes to (row, col + full length of the text).
  void positioned_output(int row, int col, std::string_view text);
  // The screen side of line output: CR LF pairs move to the next row, other
  // bytes are written at the cursor with wrap at the last column; the screen
  // scrolls up when the cursor passes the last row.
  void line_output(std::string_view bytes);
  // Scrolls every row up by n; the new bottom rows are blank.
  void scroll_up(int n);

  // Cursor.
  int cursor_row() const { return cursor_.row; }
  int cursor_col() const { return cursor_.col; }
  void set_cursor(int row, int col);
  bool cursor_visible() const { return cursor_.visible; }
  void show_cursor(bool visible);
  CursorState cursor_state() const { return cursor_; }
  void restore_cursor(const CursorState& state);

  // Saves the cells of the rectangle (clipped to the grid) and puts them back.
  SavedRect save_rect(int top, int left, int bottom, int right) const;
  void restore_rect(const SavedRect& saved);

 private:
  Cell& at(int row, int col) { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }
  const Cell& at(int row, int col) const { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }
  void draw_span(int row, int col, int n);
  void present();

  platform::ConsoleBackend& console_;
  int rows_;
  int cols_;
  std::vector<Cell> cells_;
  CursorState cursor_;
};

}  // namespace zolm
