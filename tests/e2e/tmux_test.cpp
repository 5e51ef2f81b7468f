// The program in a real terminal: tmux at 80 x 25, screens read back cell for
// cell with their colours. Skips when tmux is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "import/import_fixture.h"
#include "platform/clock.h"
#include "support/headless_run.h"
#include "support/help_page_screen.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/year_window_screen.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

struct TermCell {
  char ch = ' ';      // the first byte of the character
  std::string glyph;  // the whole character as UTF-8 (box frames are several bytes)
  int fg = -1;  // ANSI colour number as sent (30-37, 90-97), -1 default
  int bg = -1;  // 40-47, 100-107, -1 default
};

using Grid = std::vector<std::vector<TermCell>>;

// Parses `capture-pane -p -e -N` output: text with SGR colour sequences.
Grid parse_capture(const std::string& text) {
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

std::string row_text(const Grid& g, int r) {
  std::string s;
  if (r < 0 || r >= static_cast<int>(g.size())) return s;
  for (const TermCell& c : g[static_cast<std::size_t>(r)]) s += c.ch;
  return s;
}

// The row's characters as UTF-8, one per cell.
std::string row_glyphs(const Grid& g, int r) {
  std::string s;
  if (r < 0 || r >= static_cast<int>(g.size())) return s;
  for (const TermCell& c : g[static_cast<std::size_t>(r)]) s += c.glyph;
  return s;
}

// The background of one cell, -2 when the capture does not reach it.
int background(const Grid& g, int r, int c) {
  if (r < 0 || r >= static_cast<int>(g.size())) return -2;
  const auto& row = g[static_cast<std::size_t>(r)];
  if (c < 0 || c >= static_cast<int>(row.size())) return -2;
  return row[static_cast<std::size_t>(c)].bg;
}

bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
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
  void run_zolm(const fs::path& folder, const fs::path& io) {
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

// Every cell in light grey on black ("W/N") but the listed ones in black on
// light grey ("N/W").
void expect_colours(const Grid& g, const std::vector<std::pair<int, int>>& field_cells) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const TermCell& cell = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      bool field = false;
      for (auto [fr, fc] : field_cells) field = field || (fr == r && fc == c);
      if (field) {
        EXPECT_EQ(cell.fg, 30) << r << "," << c;
        EXPECT_EQ(cell.bg, 47) << r << "," << c;
      } else {
        ASSERT_EQ(cell.fg, 37) << r << "," << c;
        ASSERT_EQ(cell.bg, 40) << r << "," << c;
      }
    }
  }
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed; terminal tests skipped";
  }
  bool ended() { return fs::exists(io_.path() / "rc"); }
  void start() {
    term_.run_zolm(folder_.path(), io_.path());
    ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 24).rfind("Any key >", 0) == 0; }))
        << "help page not shown";
  }
  void expect_clean_end(const std::string& err, int exit_code = 0) {
    ASSERT_TRUE(wait_for([&] { return ended(); })) << "zolm did not end";
    EXPECT_EQ(read_file(io_.path() / "rc"), std::to_string(exit_code) + "\n");
    EXPECT_EQ(read_file(io_.path() / "err"), err);
    EXPECT_EQ(read_file(io_.path() / "before"), read_file(io_.path() / "after"));
    EXPECT_FALSE(read_file(io_.path() / "before").empty());
    EXPECT_TRUE(fs::is_empty(folder_.path()));
  }

  TempDir io_;
  TempDir folder_;  // the working directory of zolm (and of this test)
  TmuxTerminal term_;
};

TEST_F(Terminal, HelpPageRetryPromptAndAnswers) {
  start();
  EXPECT_EQ(term_.size(), "80x25\n");
  Grid g = term_.screen();
  ASSERT_EQ(g.size(), 25u);
  const std::vector<std::string> help = help_page_rows();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(g, r), padded(help[static_cast<std::size_t>(r)])) << r;
  expect_colours(g, {});
  EXPECT_EQ(term_.cursor(), "9,24,1\n");

  term_.send("x");
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 11).find("Retry?") != std::string::npos; }));
  g = term_.screen();
  for (int r = 0; r < 25; ++r) {
    std::string expected;
    if (r == 10) expected = "           There is no file data.txt";
    if (r == 11) expected = "           Retry? (Y/N)   ";
    EXPECT_EQ(row_text(g, r), padded(expected)) << r;
  }
  expect_colours(g, {{11, 25}});
  EXPECT_EQ(term_.cursor(), "25,11,1\n");

  term_.send("y");
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 11).substr(25, 1) == "y"; }));
  g = term_.screen();
  EXPECT_EQ(row_text(g, 10), padded("           There is no file data.txt"));
  EXPECT_EQ(row_text(g, 11), padded("           Retry? (Y/N)  y"));
  expect_colours(g, {{11, 25}});

  term_.send("n");
  expect_clean_end("");
  // The last screen stays: no alternate screen.
  g = term_.screen();
  EXPECT_EQ(row_text(g, 11).substr(0, 26), "           Retry? (Y/N)  n");
}

TEST_F(Terminal, AltCAtTheKeyWaitCancels) {
  start();
  term_.send("M-c");
  expect_clean_end("\r\nCancelled at: MAIN (28) in zolm\r\n");
}

// A "data.txt" saved as CSV: the refusal stays on the screen after the end.
TEST_F(Terminal, InputWithoutRecordsIsRefusedAndTheReasonStaysVisible) {
  write_file(folder_.path() / "data.txt", "Publication Type,Authors\r\nJ,\"Smith, J\"\r\n");
  start();
  term_.send("x");
  ASSERT_TRUE(wait_for([&] { return ended(); })) << "zolm did not end";
  EXPECT_EQ(read_file(io_.path() / "rc"), "3\n");
  EXPECT_EQ(read_file(io_.path() / "err"),
            "data.txt holds no records: no line begins with \"PT \". Save the records as a Plain text file.\n");
  EXPECT_EQ(read_file(io_.path() / "before"), read_file(io_.path() / "after"));
  const Grid g = term_.screen();
  for (int r = 0; r < 12; ++r) EXPECT_EQ(row_text(g, r), padded("")) << r;
  EXPECT_EQ(row_text(g, 12), padded(" data.txt holds no records: no line begins with \"PT \"."));
  // The shell's prompt may follow on row 13, where the cursor stayed.
  EXPECT_EQ(row_text(g, 13).substr(0, 39), " Save the records as a Plain text file.");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(Terminal, HangupAtTheRetryPromptCancels) {
  start();
  term_.send("Enter");
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 11).find("Retry?") != std::string::npos; }));
  std::string pid = read_file(io_.path() / "pid");
  ASSERT_FALSE(pid.empty());
  shell_status("kill -HUP " + pid);
  expect_clean_end("\r\nCancelled at: MAIN (37) in zolm\r\n", 129);  // 128 + SIGHUP
}

TEST_F(Terminal, CtrlCIsAKeyAndEscAndArrowsReachTheForm) {
  start();
  term_.send("C-c");  // ends the key wait like any key
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 11).find("Retry?") != std::string::npos; }));
  term_.send("IC");  // Insert: the indicator at row 0, columns 60 to 62
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 0).substr(60, 3) == "Ins"; }));
  term_.send("Up");
  term_.send("Escape");  // keeps the blank: the prompt comes again
  term_.send("F1");
  term_.send("N");
  expect_clean_end("");
}

// A table that cannot be created (a folder holds the name of the structure
// table) raises the create error; the box is drawn in bright white on red with
// the current button on blue, Tab and Esc move and reset the current button,
// and q quits: the message and the chain on standard error, exit code 1, the
// screen under the box and the terminal modes handed back.
TEST_F(Terminal, QuitInTheErrorBoxEndsWithCodeOneAndHandsTheTerminalBack) {
  write_file(folder_.path() / "data.txt", "PT J\nER\n");
  fs::create_directory(folder_.path() / "temp.dbf");
  start();
  term_.send("Space");
  ASSERT_TRUE(wait_for([&] {
    const Grid shown = term_.screen();
    return row_text(shown, 10).find("Create error") != std::string::npos &&
           row_text(shown, 13).find("Default") != std::string::npos && background(shown, 13, 26) == 44;
  })) << "error box not shown";

  // "Error DBFNTX/1004  Create error: temp.dbf" (41) over "(DOS Error 5)":
  // rows 9 to 14, columns 17 to 61; buttons on row 13 from columns 26, 34, 43.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string left(17, ' ');
  const std::string right(18, ' ');
  const std::vector<std::pair<int, std::string>> box_rows = {
      {9, left + "\u250c" + repeat("\u2500", 43) + "\u2510" + right},
      {10, left + "\u2502 Error DBFNTX/1004  Create error: temp.dbf \u2502" + right},
      {11, left + "\u2502" + std::string(15, ' ') + "(DOS Error 5)" + std::string(15, ' ') + "\u2502" + right},
      {12, " Processing. Plea\u2502" + std::string(43, ' ') + "\u2502" + right},
      {13, left + "\u2502" + std::string(8, ' ') + " Quit    Retry    Default " + std::string(9, ' ') + "\u2502" +
               right},
      {14, left + "\u2514" + repeat("\u2500", 43) + "\u2518" + right},
  };
  // Colours of one screen: the box W+/R, the current button W+/B, the rest W/N.
  auto expect_box = [&](const Grid& g, int current_from, int current_to) {
    ASSERT_EQ(g.size(), 25u);
    for (int r = 9; r <= 14; ++r) ASSERT_EQ(g[static_cast<std::size_t>(r)].size(), 80u) << r;
    for (const auto& [r, text] : box_rows) EXPECT_EQ(row_glyphs(g, r), text) << r;
    for (int r = 9; r <= 14; ++r) {
      for (int c = 0; c < 80; ++c) {
        const TermCell& cell = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        const bool in_box = c >= 17 && c <= 61;
        const bool current = r == 13 && c >= current_from && c <= current_to;
        EXPECT_EQ(cell.fg, in_box ? 97 : 37) << r << "," << c;
        EXPECT_EQ(cell.bg, current ? 44 : in_box ? 41 : 40) << r << "," << c;
      }
    }
  };
  Grid g = term_.screen();
  expect_box(g, 26, 31);
  EXPECT_EQ(term_.cursor().substr(term_.cursor().rfind(',')), ",0\n");  // hidden

  term_.send("Tab");
  ASSERT_TRUE(wait_for([&] { return background(term_.screen(), 13, 34) == 44; }));
  expect_box(term_.screen(), 34, 40);
  term_.send("Escape");  // the box again from scratch: Quit current
  ASSERT_TRUE(wait_for([&] { return background(term_.screen(), 13, 26) == 44; }));
  expect_box(term_.screen(), 26, 31);

  term_.send("q");
  ASSERT_TRUE(wait_for([&] { return ended(); })) << "zolm did not end";
  EXPECT_EQ(read_file(io_.path() / "rc"), "1\n");
  const std::string err = read_file(io_.path() / "err");
  const std::string head = "\r\nError DBFNTX/1004  Create error: temp.dbf (DOS Error 5)\r\nCalled from ";
  EXPECT_EQ(err.substr(0, head.size()), head);
  EXPECT_NE(err.find("\r\nCalled from MAIN("), std::string::npos) << err;
  EXPECT_EQ(err.substr(err.size() - 5), ")  \r\n");
  EXPECT_EQ(read_file(io_.path() / "before"), read_file(io_.path() / "after"));
  EXPECT_FALSE(read_file(io_.path() / "before").empty());

  // The cells under the box are back (the shell's prompt follows the cursor,
  // which stood after the progress message on row 12).
  g = term_.screen();
  ASSERT_EQ(g.size(), 25u);
  for (int r = 9; r <= 14; ++r) {
    ASSERT_EQ(g[static_cast<std::size_t>(r)].size(), 80u) << r;
    for (int c = 17; c <= 61; ++c) {
      if (r == 12 && c < 30) continue;
      const TermCell& cell = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      EXPECT_EQ(cell.glyph, " ") << r << "," << c;
      EXPECT_NE(cell.bg, 41) << r << "," << c;
    }
  }
  EXPECT_EQ(row_text(g, 12).substr(0, 25), " Processing. Please wait.");
  EXPECT_EQ(term_.cursor().substr(term_.cursor().rfind(',')), ",1\n");  // shown again
}

// Every file of folder a holds the same bytes as the file of that name in
// folder b, apart from the three date bytes of a table header.
void expect_same_files(const fs::path& a, const fs::path& b) {
  std::vector<std::string> names_a;
  std::vector<std::string> names_b;
  for (const auto& e : fs::directory_iterator(a)) names_a.push_back(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(b)) names_b.push_back(e.path().filename().string());
  std::sort(names_a.begin(), names_a.end());
  std::sort(names_b.begin(), names_b.end());
  ASSERT_EQ(names_a, names_b);
  for (const std::string& name : names_a) {
    std::string bytes_a = read_file(a / name);
    std::string bytes_b = read_file(b / name);
    if (fs::path(name).extension() == ".dbf" && bytes_a.size() >= 4 && bytes_b.size() >= 4) {
      bytes_a.replace(1, 3, "ddd");
      bytes_b.replace(1, 3, "ddd");
    }
    EXPECT_TRUE(bytes_a == bytes_b) << name << " differs";
  }
}

// A whole run on the example export of the repository: the year-window
// screen as the form waits, 1950 and 2000 typed into its fields, a blank
// screen with the cursor at the top left at the end; the same keys from a
// script give the same files.
TEST_F(Terminal, AWholeRunAnswersTheYearWindowAndEndsOnABlankScreen) {
  const fs::path source = fs::path(ZOLM_SOURCE_DIR) / "examples" / "data.txt";
  fs::copy_file(source, folder_.path() / "data.txt");
  start();
  term_.send("Space");
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 16).rfind(" Last year?", 0) == 0 || ended(); }))
      << "year window not shown";
  ASSERT_FALSE(ended()) << read_file(io_.path() / "err");

  const std::string year = std::to_string(platform::today().year);
  Grid g = term_.screen();
  ASSERT_EQ(g.size(), 25u);
  const std::vector<std::string> rows = year_window_rows("0000", year);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(g, r), padded(rows[static_cast<std::size_t>(r)])) << r;
  expect_colours(g, year_window_field_cells());
  EXPECT_EQ(term_.cursor(), "16,15,1\n");

  term_.send_literal("1950");
  ASSERT_TRUE(wait_for([&] { return term_.cursor() == "16,16,1\n"; })) << term_.cursor();
  EXPECT_EQ(row_text(term_.screen(), 15), padded(" Initial year?  1950"));
  term_.send_literal("2000");
  ASSERT_TRUE(wait_for([&] { return ended(); })) << "zolm did not end";
  EXPECT_EQ(read_file(io_.path() / "rc"), "0\n");
  EXPECT_EQ(read_file(io_.path() / "err"), "");
  EXPECT_EQ(read_file(io_.path() / "before"), read_file(io_.path() / "after"));

  // The shell's prompt stands where the run left the cursor: row 0, column 0;
  // the rest of the screen is blank.
  ASSERT_TRUE(wait_for([&] { return row_text(term_.screen(), 0).rfind("$ ", 0) == 0; })) << row_text(term_.screen(), 0);
  g = term_.screen();
  for (int r = 1; r < 25; ++r) EXPECT_EQ(row_text(g, r), padded("")) << r;

  // The median table holds years of the window only.
  TestServices services;
  const std::vector<Row> median = read_rows(services.services, (folder_.path() / "median.dbf").string());
  EXPECT_FALSE(median.empty());
  for (const Row& row : median) {
    EXPECT_GE(row["RPY"].whole, 1950);
    EXPECT_LE(row["RPY"].whole, 2000);
  }

  TempDir headless;
  fs::copy_file(source, headless.path() / "data.txt");
  const HeadlessRun run = run_headless(headless.path(), " 19502000");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  expect_same_files(folder_.path(), headless.path());
}

}  // namespace
}  // namespace zolm::test
