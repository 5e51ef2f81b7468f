// The console behind the screen and the keyboard: a grid of cells to show,
// a cursor, and input events. Three backends: the terminal, headless (memory
// grid, keys from standard input) and memory (scripted keys, for tests).
#pragma once

#include <memory>

namespace zolm::platform {

// One screen cell: a code page 437 byte and a colour attribute (foreground in
// the low four bits, background in the high four bits, PC colour numbers).
struct Cell {
  unsigned char byte = ' ';
  unsigned char attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// One input event: a key or mouse code (0: nothing), and for a mouse event the
// cell under the pointer.
struct InputEvent {
  int code = 0;
  int row = 0;
  int col = 0;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Size of the grid, fixed for the run.
  virtual int rows() const = 0;
  virtual int cols() const = 0;

  // Shows n cells from (row, col) to the right; all of them lie inside the grid.
  virtual void draw(int row, int col, const Cell* cells, int n) = 0;
  // Where the console's cursor stands and whether it is shown.
  virtual void place_cursor(int row, int col, bool visible) = 0;
  // Makes everything drawn so far visible.
  virtual void flush() = 0;

  // The next input event, waiting at most timeout_ms for input to arrive;
  // code 0 when there is none.
  virtual InputEvent read_input(int timeout_ms) = 0;
  // True once the input has ended for good and nothing is left of it.
  virtual bool input_ended() const = 0;
  // Reads and clears the break flag: the number of the signal behind the
  // break (SIGHUP for a console that was closed), 0 when there was none.
  virtual int take_break() = 0;

  // Hands the console back: modes of the start restored, cursor shown.
  // Safe to call more than once.
  virtual void release() = 0;
};

// The console for this process: the terminal when standard input is one
// (and /dev/tty opens), the headless console otherwise.
std::unique_ptr<ConsoleBackend> open_console();

}  // namespace zolm::platform
