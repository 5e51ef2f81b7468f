/*
 * Keeps a row-major vector of cells that mirrors the console. Each public change writes cells,
 * sends the changed runs through draw_span and ends with present(), which places the cursor and
 * flushes, so nothing waits for a later call. The cursor column may lie past the grid; present()
 * then hides it.
 */
#include "runtime/screen.h"

#include <algorithm>

namespace zolm {

// The max with 1 keeps the grid at least 1 x 1, so at() and the clamps in line_output always have
// a cell, even when the console reports no rows or columns.
Screen::Screen(platform::ConsoleBackend& console)
    : console_(console),
      rows_(std::max(1, console.rows())),
      cols_(std::max(1, console.cols())),
      cells_(static_cast<std::size_t>(rows_) * cols_, Cell{' ', kStandardColour}) {}

Cell Screen::cell(int row, int col) const {
  if (!inside(row, col)) return Cell{' ', kStandardColour};
  return at(row, col);
}

void Screen::set_cell(int row, int col, Cell c) {
  if (!inside(row, col)) return;
  at(row, col) = c;
  draw_span(row, col, 1);
  present();
}

std::string Screen::row_text(int row) const {
  std::string s;
  if (row < 0 || row >= rows_) return s;
  for (int c = 0; c < cols_; ++c) s += static_cast<char>(at(row, c).byte);
  return s;
}

void Screen::write_text(int row, int col, std::string_view text, unsigned char attribute) {
  if (row < 0 || row >= rows_) return;
  long first = std::max<long>(col, 0);
  // Computed in long so col plus the text's length cannot overflow int; e.g. col -3, "hello", 80
  // columns: first 0, last 2, so text[3] and text[4] land in columns 0 and 1.
  long last = std::min<long>(static_cast<long>(col) + static_cast<long>(text.size()), cols_);  // exclusive
  if (first >= last) return;
  for (long c = first; c < last; ++c) {
    at(row, static_cast<int>(c)) = Cell{static_cast<unsigned char>(text[c - col]), attribute};
  }
  draw_span(row, static_cast<int>(first), static_cast<int>(last - first));
  present();
}

void Screen::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', kStandardColour});
  for (int r = 0; r < rows_; ++r) draw_span(r, 0, cols_);
  cursor_.row = 0;
  cursor_.col = 0;
  present();
}

void Screen::positioned_output(int row, int col, std::string_view text) {
  write_text(row, col, text, kStandardColour);
  cursor_.row = row;
  long end = static_cast<long>(col) + static_cast<long>(text.size());
  // Capped at 2^30 so a very long text cannot overflow the int column.
  cursor_.col = static_cast<int>(std::min<long>(end, 1L << 30));
  present();
}

void Screen::line_output(std::string_view bytes) {
  const int last_row = rows_ - 1;
  const int last_col = cols_ - 1;
  // Clamped because positioned_output may leave the column past the grid; e.g. column 85 on 80
  // columns writes from column 79.
  cursor_.row = std::clamp(cursor_.row, 0, last_row);
  cursor_.col = std::clamp(cursor_.col, 0, last_col);
  int span_start = cursor_.col;  // run of cells written on the cursor's row, not yet drawn
  auto flush_span = [&] {
    if (cursor_.col > span_start) draw_span(cursor_.row, span_start, cursor_.col - span_start);
  };
  auto next_row = [&] {
    if (cursor_.row == last_row) {
      scroll_up(1);
    } else {
      ++cursor_.row;
    }
    cursor_.col = 0;
    span_start = 0;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly followed by LF moves to the next row; a lone CR or LF is written as a
    // byte.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      flush_span();
      next_row();
      ++i;
      continue;
    }
    at(cursor_.row, cursor_.col) = Cell{static_cast<unsigned char>(bytes[i]), kStandardColour};
    // Setting the column to cols_ lets flush_span include the last cell before wrapping; e.g. 80
    // columns, cursor at 78, "abc": a at 78, b at 79, span 78..79 drawn, c at row start.
    if (cursor_.col == last_col) {
      cursor_.col = cols_;
      flush_span();
      next_row();
    } else {
      ++cursor_.col;
    }
  }
  flush_span();
  present();
}

void Screen::scroll_up(int n) {
  if (n <= 0) return;
  n = std::min(n, rows_);
  // n capped at rows_ so the fill below never starts before the vector's beginning; the cursor is
  // not moved.
  std::move(cells_.begin() + static_cast<std::ptrdiff_t>(n) * cols_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - static_cast<std::ptrdiff_t>(n) * cols_, cells_.end(), Cell{' ', kStandardColour});
  for (int r = 0; r < rows_; ++r) draw_span(r, 0, cols_);
}

void Screen::set_cursor(int row, int col) {
  cursor_.row = row;
  cursor_.col = col;
  present();
}

void Screen::show_cursor(bool visible) {
  cursor_.visible = visible;
  present();
}

void Screen::restore_cursor(const CursorState& state) {
  cursor_ = state;
  present();
}

SavedRect Screen::save_rect(int top, int left, int bottom, int right) const {
  SavedRect s;
  s.top = std::max(top, 0);
  s.left = std::max(left, 0);
  s.bottom = std::min(bottom, rows_ - 1);
  s.right = std::min(right, cols_ - 1);
  for (int r = s.top; r <= s.bottom; ++r) {
    for (int c = s.left; c <= s.right; ++c) s.cells.push_back(at(r, c));
  }
  return s;
}

void Screen::restore_rect(const SavedRect& s) {
  std::size_t i = 0;
  for (int r = s.top; r <= s.bottom; ++r) {
    for (int c = s.left; c <= s.right && i < s.cells.size(); ++c) at(r, c) = s.cells[i++];
    // A rectangle with right below left, as a default SavedRect, draws nothing.
    if (s.right >= s.left) draw_span(r, s.left, s.right - s.left + 1);
  }
  present();
}

void Screen::draw_span(int row, int col, int n) {
  if (n > 0) console_.draw(row, col, &at(row, col), n);
}

void Screen::present() {
  // The cursor is shown only when switched on and inside the grid.
  console_.place_cursor(cursor_.row, cursor_.col, cursor_.visible && inside(cursor_.row, cursor_.col));
  console_.flush();
}

}  // namespace zolm
