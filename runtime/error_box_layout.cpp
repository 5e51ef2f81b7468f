/*
 * Computes where an error box stands on a rows-by-columns screen and what it shows.
 * wrap_error_text splits the text at "\n" and ";", and wrap_line breaks each piece at a blank: the
 * last blank within the default width, else the first blank up to the maximum width, else a hard
 * cut. layout_error_box then sizes the box from the longest line and the buttons, drops lines the
 * rows cannot hold, centres the frame, and gives each line and button its first column.
 */
#include "runtime/error_box_layout.h"

#include <algorithm>

namespace zolm {

namespace {

// Widest line before a soft break is wanted (three quarters of the room).
int default_width(int columns) { return std::max(1, 3 * (columns - 4) / 4); }
// Widest line at all; at least one so that wrapping always makes progress.
int max_width(int columns) { return std::max(1, columns - 4); }

// Rounds toward negative infinity for a positive b: floor_div(-3, 2) is -2, where -3 / 2 gives -1.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// soft and hard are indices within the current line and start afresh after each cut, which drops
// the break blank; a hard cut at wmax drops nothing. With 80 columns (wdef 57, wmax 76), a blank
// at index 57 becomes the cut when the 58th character arrives, so the line keeps 57 characters.
void wrap_line(std::string_view line, int wdef, int wmax, std::vector<std::string>& out) {
  std::size_t start = 0;
  for (;;) {
    int soft = -1;  // index in the current line of the blank to break at
    int hard = -1;
    int w = 0;      // characters taken into the current line
    bool broke = false;
    for (std::size_t pos = start; pos < line.size(); ++pos) {
      if (line[pos] == ' ') {
        if (w <= wdef) {
          soft = w;
        } else if (w <= wmax && hard < 0) {
          hard = w;
        }
      }
      ++w;
      int cut = -1;     // characters kept on this line
      int skip = 0;     // the dropped break blank
      if (w > wdef && soft >= 0) {
        cut = soft;
        skip = 1;
      } else if (w > wmax) {
        if (hard >= 0) {
          cut = hard;
          skip = 1;
        } else {
          cut = wmax;
        }
      }
      if (cut >= 0) {
        out.emplace_back(line.substr(start, static_cast<std::size_t>(cut)));
        start += static_cast<std::size_t>(cut + skip);
        broke = true;
        break;
      }
    }
    // An empty piece, such as one between two adjacent separators, still yields one empty line.
    if (!broke) {
      out.emplace_back(line.substr(start));
      return;
    }
  }
}

}  // namespace

std::vector<std::string> wrap_error_text(std::string_view text, int columns) {
  const int wmax = max_width(columns);
  const int wdef = std::min(default_width(columns), wmax);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.find_first_of("\n;", begin);
    wrap_line(text.substr(begin, end == std::string_view::npos ? std::string_view::npos
                                                              : end - begin),
              wdef, wmax, lines);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return lines;
}

ErrorBoxLayout layout_error_box(std::string_view text, const std::vector<std::string>& buttons,
                                int rows, int columns) {
  ErrorBoxLayout box;
  const int wmax = max_width(columns);
  const int wdef = std::min(default_width(columns), wmax);

  box.lines = wrap_error_text(text, columns);
  int count = static_cast<int>(box.lines.size());
  int longest = 0;
  for (const auto& line : box.lines) longest = std::max(longest, static_cast<int>(line.size()));
  // A lone short line gets four more columns, up to wdef, so a 20-character message gives an inner
  // width of at least 24.
  if (count == 1 && longest < wdef) longest = std::min(longest + 4, wdef);

  int button_width = 0;
  // Each label takes four columns more than its length, so Quit and Retry need 8 + 9 = 17.
  for (const auto& b : buttons) button_width += static_cast<int>(b.size()) + 4;
  button_width = std::min(button_width, wmax);
  box.inner_width = std::max(longest, button_width);

  // When the rows are too few, the trailing lines are dropped but at least one stays; 25 rows hold
  // at most 21 lines.
  if (rows < count + 4) count = std::max(1, rows - 4);
  box.lines.resize(static_cast<std::size_t>(count));

  box.top = std::max(0, floor_div(rows - count - 4, 2));
  box.left = std::max(0, floor_div(columns - box.inner_width - 4, 2));
  box.bottom = box.top + count + 3;
  box.right = box.left + box.inner_width + 3;

  for (const auto& line : box.lines) {
    int n = static_cast<int>(line.size());
    // Any odd spare blank goes to the left: with W 24, a 21-character line starts at left + 4.
    box.line_columns.push_back(box.left + 2 + (box.inner_width + 1 - n) / 2);
  }
  box.button_row = box.top + count + 2;
  // With W 24 and buttons 17 wide at left 26, Quit starts at 32 and Retry at 40.
  int column = box.left + (box.inner_width - button_width) / 2 + 3;
  for (const auto& b : buttons) {
    box.button_columns.push_back(column);
    column += static_cast<int>(b.size()) + 4;
  }
  return box;
}

}  // namespace zolm
