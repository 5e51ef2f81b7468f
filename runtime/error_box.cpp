/*
 * Shows the error box until a button is chosen. Each showing saves the cells under the box and the
 * cursor, draws the frame, the text and the buttons, and reads keys and mouse clicks. Tab, the
 * arrow keys and Shift-Tab move the current button; Enter, Space, a click or a button's first
 * letter chooses one. Esc leaves the showing with -1: the saved cells are put back and
 * run_error_box shows the box again from scratch. Drawing and saving both skip the cells off the
 * screen, so the saved cells and the restored cells line up.
 */
#include "runtime/error_box.h"

#include <cctype>
#include <exception>

#include "platform/key_codes.h"
#include "runtime/error_box_layout.h"

namespace zolm {

namespace {

// Saves the rectangle's cells and the cursor on construction and puts them
// back on destruction when the box is left by a choice or by Esc. A cancel
// (or Quit) unwinding through it ends the run where it stands: the stop
// writes nothing more to the screen, so the box stays as the last screen.
class SavedArea {
 public:
  SavedArea(BoxConsole& console, const ErrorBoxLayout& box)
      : console_(console), box_(box), unwinding_at_start_(std::uncaught_exceptions()) {
    console_.save_and_hide_cursor();
    for (int r = box_.top; r <= box_.bottom; ++r) {
      for (int c = box_.left; c <= box_.right; ++c) {
        // Saved row by row, with the same on-screen test the destructor uses, so the index i meets
        // each cell again in the same order.
        if (on_screen(r, c)) cells_.push_back(console_.cell(r, c));
      }
    }
  }
  ~SavedArea() {
    // A newer exception in flight means a cancel: the box is left standing.
    if (std::uncaught_exceptions() > unwinding_at_start_) return;
    std::size_t i = 0;
    for (int r = box_.top; r <= box_.bottom; ++r) {
      for (int c = box_.left; c <= box_.right; ++c) {
        if (on_screen(r, c)) console_.put(r, c, cells_[i++]);
      }
    }
    console_.restore_cursor();
    console_.show();
  }
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

  bool on_screen(int r, int c) const {
    return r >= 0 && c >= 0 && r < console_.rows() && c < console_.columns();
  }

 private:
  BoxConsole& console_;
  const ErrorBoxLayout& box_;
  int unwinding_at_start_;
  std::vector<BoxCell> cells_;
};

class BoxPainter {
 public:
  BoxPainter(BoxConsole& console, const SavedArea& area) : console_(console), area_(area) {}

  void put(int r, int c, unsigned char ch, unsigned char attr) {
    // Painting is clipped by the same test as the saving, so no cell outside the saved set
    // changes.
    if (area_.on_screen(r, c)) console_.put(r, c, BoxCell{ch, attr});
  }

  void text(int r, int c, std::string_view s, unsigned char attr) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      put(r, c + static_cast<int>(i), static_cast<unsigned char>(s[i]), attr);
    }
  }

 private:
  BoxConsole& console_;
  const SavedArea& area_;
};

void draw_frame(BoxPainter& paint, const ErrorBoxLayout& box) {
  for (int r = box.top; r <= box.bottom; ++r) {
    for (int c = box.left; c <= box.right; ++c) {
      unsigned char ch = ' ';
      bool top = r == box.top, bottom = r == box.bottom;
      bool left = c == box.left, right = c == box.right;
      if (top && left) ch = kFrameTopLeft;
      else if (top && right) ch = kFrameTopRight;
      else if (bottom && left) ch = kFrameBottomLeft;
      else if (bottom && right) ch = kFrameBottomRight;
      else if (top || bottom) ch = kFrameHorizontal;
      else if (left || right) ch = kFrameVertical;
      paint.put(r, c, ch, kBoxColour);
    }
  }
  for (std::size_t i = 0; i < box.lines.size(); ++i) {
    // Text line i goes on row top + 1 + i, at the column the layout gave it.
    paint.text(box.top + 1 + static_cast<int>(i), box.line_columns[i], box.lines[i], kBoxColour);
  }
}

void draw_buttons(BoxPainter& paint, const ErrorBoxLayout& box,
                  const std::vector<std::string>& buttons, std::size_t current) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    unsigned char attr = i == current ? kCurrentButtonColour : kBoxColour;
    // button_columns[i] is the column of the leading blank, which is why the mouse test starts one
    // column further.
    paint.text(box.button_row, box.button_columns[i], " " + buttons[i] + " ", attr);
  }
}

// Only a to z are raised; every other code passes unchanged.
unsigned char upper(int code) {
  return code >= 'a' && code <= 'z' ? static_cast<unsigned char>(code - 'a' + 'A')
                                     : static_cast<unsigned char>(code);
}

// One showing of the box: the chosen button's index, or -1 after Esc.
int show_once(BoxConsole& console, const ErrorBoxLayout& box,
              const std::vector<std::string>& buttons) {
  SavedArea area(console, box);
  BoxPainter paint(console, area);
  draw_frame(paint, box);
  std::size_t current = 0;
  draw_buttons(paint, box, buttons, current);
  console.show();
  const std::size_t count = buttons.size();
  for (;;) {
    int key = console.read_key_or_mouse();
    switch (key) {
      case keys::right:
      case keys::tab:
        // The counter wraps around: with 3 buttons, Right on button 2 gives 0, and Left on 0 gives
        // (0 + 3 - 1) % 3 = 2. count is never 0, because run_error_box returns on empty buttons.
        current = (current + 1) % count;
        break;
      case keys::left:
      case keys::shift_tab:
        current = (current + count - 1) % count;
        break;
      case keys::enter:
      case 32:  // Space
        return static_cast<int>(current);
      case keys::esc:
        return -1;
      case keys::left_down:
      case keys::left_double:
        if (console.mouse_row() == box.button_row) {
          int c = console.mouse_column();
          for (std::size_t i = 0; i < count; ++i) {
            int first = box.button_columns[i] + 1;
            // Only the button's text is a hit, not its blanks: "Quit" drawn from column 20 takes
            // clicks on columns 21 to 24.
            int last = first + static_cast<int>(buttons[i].size()) - 1;
            if (c >= first && c <= last) return static_cast<int>(i);
          }
        }
        // The current button is unchanged, so the redraw below is skipped.
        continue;
      default:
        // The printable codes from 33 upward choose the first button whose first letter matches
        // without case; 'r' picks "Retry". Space was handled above.
        if (key >= 33 && key <= 255) {
          for (std::size_t i = 0; i < count; ++i) {
            if (!buttons[i].empty() && upper(static_cast<unsigned char>(buttons[i][0])) == upper(key)) {
              return static_cast<int>(i);
            }
          }
        }
        continue;
    }
    draw_buttons(paint, box, buttons, current);
    console.show();
  }
}

}  // namespace

std::string button_row_text(const std::vector<std::string>& buttons) {
  // Each button is drawn with a blank on either side, two blanks apart.
  std::string text;
  for (const std::string& b : buttons) {
    // Four blanks: the trailing blank of one button, the two blanks between, and the leading blank
    // of the next; {"Quit", "Retry"} gives "Quit    Retry".
    if (!text.empty()) text += "    ";
    text += b;
  }
  return text;
}

int run_error_box(BoxConsole& console, std::string_view text,
                  const std::vector<std::string>& buttons) {
  // With no buttons nothing is drawn and -1 comes back.
  if (buttons.empty()) return -1;
  const ErrorBoxLayout box = layout_error_box(text, buttons, console.rows(), console.columns());
  for (;;) {
    // -1 comes only from Esc: the screen has been restored and the next showing starts with the
    // first button current.
    int chosen = show_once(console, box, buttons);
    if (chosen >= 0) return chosen;
  }
}

}  // namespace zolm
