// The program in a real terminal: a tmux server of its own with one 80 x 25
// window, zolm started in it from a shell, and the screen read back cell for
// cell with its colours. Tests skip when tmux is absent
// (TmuxTerminal::available()).
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"

namespace zolm::test {

struct TermCell {
  char ch = ' ';      // the first byte of the character
  std::string glyph;  // the whole character as UTF-8 (box frames are several bytes)
  int fg = -1;  // ANSI colour number as sent (30-37, 90-97), -1 default
  int bg = -1;  // 40-47, 100-107, -1 default
};

using Grid = std::vector<std::vector<TermCell>>;

// Parses `capture-pane -p -e -N` output: text with SGR colour sequences.
inline Grid parse_capture(const std::string& text) {
  Grid grid;
  std::vector<TermCell> row;
  int fg = -1;
  int bg = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      grid.push_back(row);
      row.clear();
    } else if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("mABCDHJKfl", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> params;
        int cur = 0;
        for (std::size_t k = i + 2; k < end; ++k) {
          if (text[k] == ';') {
            params.push_back(cur);
            cur = 0;
          } else {
            cur = cur * 10 + (text[k] - '0');
          }
        }
        params.push_back(cur);
        for (int p : params) {
          if (p == 0) {
            fg = bg = -1;
          } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            fg = p;
          } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            bg = p;
          } else if (p == 39) {
            fg = -1;
          } else if (p == 49) {
            bg = -1;
          }
        }
      }
      i = end;
    } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !row.empty()) {
      row.back().glyph += c;  // a UTF-8 continuation byte: same cell
    } else {
      row.push_back(TermCell{c, std::string(1, c), fg, bg});
    }
  }
  if (!row.empty()) grid.push_back(row);
  return grid;
}

inline std::string row_text(const Grid& g, int r) {
  std::string s;
  if (r < 0 || r >= static_cast<int>(g.size())) return s;
  for (const TermCell& c : g[static_cast<std::size_t>(r)]) s += c.ch;
  return s;
}

// The row's characters as UTF-8, one per cell.
inline std::string row_glyphs(const Grid& g, int r) {
  std::string s;
  if (r < 0 || r >= static_cast<int>(g.size())) return s;
  for (const TermCell& c : g[static_cast<std::size_t>(r)]) s += c.glyph;
  return s;
}

// The background of one cell, -2 when the capture does not reach it.
inline int background(const Grid& g, int r, int c) {
  if (r < 0 || r >= static_cast<int>(g.size())) return -2;
  const auto& row = g[static_cast<std::size_t>(r)];
  if (c < 0 || c >= static_cast<int>(row.size())) return -2;
  return row[static_cast<std::size_t>(c)].bg;
}

// Asks done() every 50 ms until it holds (true) or the tries run out (false).
inline bool wait_for(const std::function<bool()>& done, int tries = 200) {
  for (int i = 0; i < tries; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// One tmux server of its own (own socket), one 80 x 25 window with a shell.
class TmuxTerminal {
 public:
  TmuxTerminal() {
    static int counter = 0;
    socket_ = "zolm-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  }
  ~TmuxTerminal() {
    if (started_) shell_status(tmux("kill-server") + " >/dev/null 2>&1");
  }

  static bool available() { return shell_status("command -v tmux >/dev/null 2>&1") == 0; }

  // Starts the shell and in it zolm in folder; pid, exit code, standard
  // error and the terminal modes before and after go to files in io.
  void run_zolm(const std::filesystem::path& folder, const std::filesystem::path& io) {
    started_ = true;
    shell_status(tmux("-f /dev/null new-session -d -x 80 -y 25 -s t") + " " +
                 quoted("env PS1='$ ' bash --norc --noprofile") + " >/dev/null 2>&1");
    shell_status(tmux("set-option -g status off") + " >/dev/null 2>&1");
    const std::string f = quoted(folder.string());
    const std::string d = io.string() + "/";
    std::string line = "cd " + f + " && stty -g > " + quoted(d + "before") + "; sh -c 'echo $$ > " + d +
                       "pid; exec " + ZOLM_BINARY + "' 2> " + quoted(d + "err") + "; echo $? > " +
                       quoted(d + "rc.tmp") + "; stty -g > " + quoted(d + "after") + "; mv " +
                       quoted(d + "rc.tmp") + " " + quoted(d + "rc");
    send_literal(line);
    send("Enter");
  }

  void send(const std::string& key) { shell_status(tmux("send-keys -t t " + key)); }
  void send_literal(const std::string& text) { shell_status(tmux("send-keys -t t -l " + quoted(text))); }
  Grid screen() { return parse_capture(shell_output(tmux("capture-pane -p -e -N -t t"))); }
  std::string cursor() { return shell_output(tmux("display -p -t t '#{cursor_x},#{cursor_y},#{cursor_flag}'")); }
  std::string size() { return shell_output(tmux("display -p -t t '#{pane_width}x#{pane_height}'")); }

 private:
  std::string tmux(const std::string& args) const { return "env -u TMUX tmux -L " + socket_ + " " + args; }
  std::string socket_;
  bool started_ = false;
};

}  // namespace zolm::test
