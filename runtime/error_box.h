// The error box on the screen: draws the layout, waits for the choice, and
// leaves the screen as it found it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// Colour attributes (background * 16 + foreground, PC colour numbers).
inline constexpr unsigned char kBoxColour = 0x4F;            // "W+/R"
inline constexpr unsigned char kCurrentButtonColour = 0x1F;  // "W+/B"

// Frame characters (code page 437, single line).
inline constexpr unsigned char kFrameTopLeft = 0xDA;
inline constexpr unsigned char kFrameTopRight = 0xBF;
inline constexpr unsigned char kFrameBottomLeft = 0xC0;
inline constexpr unsigned char kFrameBottomRight = 0xD9;
inline constexpr unsigned char kFrameHorizontal = 0xC4;
inline constexpr unsigned char kFrameVertical = 0xB3;

struct BoxCell {
  unsigned char ch = ' ';
  unsigned char attr = 0;
  bool operator==(const BoxCell&) const = default;
};

// What the box needs from the console: cells, the cursor, keys and the mouse.
class BoxConsole {
 public:
  virtual ~BoxConsole() = default;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  virtual BoxCell cell(int row, int column) const = 0;
  virtual void put(int row, int column, BoxCell cell) = 0;
  // Remembers the cursor position and shape and hides the cursor.
  virtual void save_and_hide_cursor() = 0;
  // Puts back the cursor remembered last.
  virtual void restore_cursor() = 0;
  // Shows pending changes on the console.
  virtual void show() = 0;
  // Waits for the next key or mouse code; a cancel key ends the run (throws).
  virtual int read_key_or_mouse() = 0;
  // Row and column of the last mouse event.
  virtual int mouse_row() const = 0;
  virtual int mouse_column() const = 0;
  // The error whose box is about to wait (its Quit text's first line) and
  // the box's choices as it shows them, or both empty once it is answered: a
  // cancel meanwhile writes the line first, and when the input has ended it
  // names the choices too.
  virtual void set_waiting_error(std::string /*line*/, std::string /*choices*/) {}
};

// Shows the box until a button is chosen and returns its index. Esc redraws
// the box from scratch with the first button current. The screen's cells and
// the cursor are restored before it returns; a cancel leaves the box standing.
int run_error_box(BoxConsole& console, std::string_view text,
                  const std::vector<std::string>& buttons);

// The buttons as the box's button row shows them, without the outer blanks:
// "Quit    Retry    Default".
std::string button_row_text(const std::vector<std::string>& buttons);

}  // namespace zolm
