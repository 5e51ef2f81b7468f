/*
 * Drives /dev/tty in raw mode. open saves the terminal settings and takes the terminal over. draw
 * and place_cursor append ANSI text to out_, and flush writes it in one go. read_input decodes
 * keys through a KeyReader on the same descriptor. A failed write or a hang-up marks the terminal
 * gone and raises the break flag. release, also run by the destructor, flushes, hands the terminal
 * back and restores the saved settings, once.
 */
#include "platform/terminal_console.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/break_signal.h"
#include "platform/cp437.h"
#include "platform/standard_error.h"

namespace zolm::platform {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Autowrap off, SGR mouse reports on, underline cursor.
constexpr const char* kTakeOver = "\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[4 q";
// Mouse reports off, autowrap on, default cursor shape and colours, cursor shown.
constexpr const char* kHandBack = "\x1b[?1006l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[0m\x1b[?25h";

}  // namespace

std::string sgr_of_attribute(unsigned char attribute) {
  // The foreground is the low nibble and the background the high one; bit 3 picks the bright
  // range, and the leading 0 resets other styles. Attribute 0x1F: foreground 15 gives 90 + 7 = 97
  // and background 1 gives 40 + 4 = 44, so the text is ESC [0;97;44m.
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x0F;
  std::string s = "\x1b[0;";
  s += std::to_string(((fg & 8) ? 90 : 30) + kAnsiOfPc[fg & 7]);
  s += ';';
  s += std::to_string(((bg & 8) ? 100 : 40) + kAnsiOfPc[bg & 7]);
  s += 'm';
  return s;
}

std::unique_ptr<TerminalConsole> TerminalConsole::open() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return nullptr;
  }
  winsize ws{};
  int rows = 25;
  int cols = 80;
  // A failed size query or a zero size keeps 25 x 80.
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  termios raw = saved;
  // With IXON off, Ctrl+S and Ctrl+Q reach the reader; with ICRNL off, Enter stays 13.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // With ISIG off, Ctrl+C arrives as byte 3 instead of a signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed before the start stay queued for the first key read.
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    ::close(fd);
    return nullptr;
  }
  auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole(fd, saved, rows, cols));
  console->write_all(kTakeOver);
  return console;
}

TerminalConsole::TerminalConsole(int fd, const termios& saved, int rows, int cols)
    : fd_(fd), saved_(saved), rows_(rows), cols_(cols), reader_(fd) {}

TerminalConsole::~TerminalConsole() { release(); }

void TerminalConsole::draw(int row, int col, const Cell* cells, int n) {
  out_ += "\x1b[";
  out_ += std::to_string(row + 1);
  out_ += ';';
  out_ += std::to_string(col + 1);
  out_ += 'H';
  for (int i = 0; i < n; ++i) {
    // current_attribute_ starts at -1, so the first cell always sends its colours; later cells
    // send them only on a change.
    if (cells[i].attribute != current_attribute_) {
      out_ += sgr_of_attribute(cells[i].attribute);
      current_attribute_ = cells[i].attribute;
    }
    append_utf8(out_, cp437_to_unicode(cells[i].byte));
  }
  // Drawing moves the terminal's cursor, so the next flush must put it back.
  cursor_dirty_ = true;
}

void TerminalConsole::place_cursor(int row, int col, bool visible) {
  if (row != cursor_row_ || col != cursor_col_ || visible != cursor_visible_) cursor_dirty_ = true;
  cursor_row_ = row;
  cursor_col_ = col;
  cursor_visible_ = visible;
}

void TerminalConsole::flush() {
  if (cursor_dirty_) {
    if (cursor_visible_) {
      out_ += "\x1b[";
      out_ += std::to_string(cursor_row_ + 1);
      out_ += ';';
      out_ += std::to_string(cursor_col_ + 1);
      out_ += 'H';
      // cursor_shown_ starts false, so the first visible flush also shows the cursor.
      if (!cursor_shown_) out_ += "\x1b[?25h";
    } else if (cursor_shown_) {
      out_ += "\x1b[?25l";
    }
    cursor_shown_ = cursor_visible_;
    cursor_dirty_ = false;
  }
  if (!out_.empty()) write_all(out_);
  out_.clear();
}

void TerminalConsole::write_all(const std::string& bytes) {
  if (gone_) return;
  // A write cut short by a break leaves the terminal usable; any other failure marks it gone for
  // good.
  if (!write_fully(fd_, bytes) && !break_flag_set()) {
    gone_ = true;  // EIO: the terminal was closed
    raise_break_flag();
  }
}

InputEvent TerminalConsole::read_input(int timeout_ms) {
  if (gone_) return InputEvent{};
  InputEvent e = reader_.next(timeout_ms);
  // No event together with an ended reader means the terminal hung up.
  if (e.code == 0 && reader_.at_end()) {
    gone_ = true;  // hung up: no more keys will come
    raise_break_flag();
  }
  return e;
}

int TerminalConsole::take_break() { return take_break_flag(); }

void TerminalConsole::release() {
  if (released_) return;
  released_ = true;
  // Pending drawing goes out before the hand-back sequences, and TCSADRAIN lets them drain before
  // the saved settings return.
  flush();
  write_all(kHandBack);
  ::tcsetattr(fd_, TCSADRAIN, &saved_);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace zolm::platform
