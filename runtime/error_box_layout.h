// Where the error box stands and what it shows: a pure computation from the
// text, the buttons and the screen size, so that every rule can be tested
// without a console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm {

struct ErrorBoxLayout {
  int top = 0;     // frame rows: top and bottom
  int bottom = 0;
  int left = 0;    // frame columns: left and right
  int right = 0;
  int inner_width = 0;                // W: columns between the frame and its blanks
  std::vector<std::string> lines;     // the text lines shown, top to bottom
  std::vector<int> line_columns;      // first column of each line (centred)
  int button_row = 0;
  std::vector<int> button_columns;    // column of each button's leading blank
};

// Breaks the text into the lines of the box for a screen of the given width:
// at "\n" and ";", then at blanks (or hard) so that lines fit the box.
std::vector<std::string> wrap_error_text(std::string_view text, int columns);

// The whole layout. On screens too small for a box (four columns or fewer,
// fewer than five rows) the box is clamped to at least one text line and one
// column of text and starts at the top-left corner; whatever falls outside
// the screen is simply not drawn.
ErrorBoxLayout layout_error_box(std::string_view text, const std::vector<std::string>& buttons,
                                int rows, int columns);

}  // namespace zolm
