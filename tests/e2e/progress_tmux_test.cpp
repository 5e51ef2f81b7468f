// A run on a generated export in a real terminal (tmux, 80 x 25): during the
// processing rows 12 and 13 both show "Processing. Please wait.", and Alt+C
// then ends the run with exit code 0. Skips when tmux is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/export_generator.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

class Terminal {
 public:
  Terminal() : socket_("zolm-progress-" + std::to_string(::getpid())) {}
  ~Terminal() { shell_status(tmux("kill-server") + " >/dev/null 2>&1"); }

  // Starts zolm in folder; its exit code goes to io/rc when it ends.
  void run_zolm(const fs::path& folder, const fs::path& io) {
    shell_status(tmux("-f /dev/null new-session -d -x 80 -y 25 -s t") + " " +
                 quoted("env PS1='$ ' bash --norc --noprofile") + " >/dev/null 2>&1");
    shell_status(tmux("set-option -g status off") + " >/dev/null 2>&1");
    const std::string rc = (io / "rc").string();
    send_literal("cd " + quoted(folder.string()) + " && " + quoted(ZOLM_BINARY) + " 2>/dev/null; echo $? > " +
                 quoted(rc + ".tmp") + "; mv " + quoted(rc + ".tmp") + " " + quoted(rc));
    send("Enter");
  }
  void send(const std::string& key) { shell_status(tmux("send-keys -t t " + key)); }
  void send_literal(const std::string& text) { shell_status(tmux("send-keys -t t -l " + quoted(text))); }
  // The screen's rows as text.
  std::string rows() { return shell_output(tmux("capture-pane -p -t t")); }

 private:
  std::string tmux(const std::string& args) const { return "env -u TMUX tmux -L " + socket_ + " " + args; }
  std::string socket_;
};

bool row_shows(const std::string& screen, int row, const std::string& text) {
  std::size_t start = 0;
  for (int r = 0; r < row; ++r) {
    start = screen.find('\n', start);
    if (start == std::string::npos) return false;
    ++start;
  }
  return screen.compare(start, text.size(), text) == 0;
}

TEST(ProgressInTerminal, RowsTwelveAndThirteenShowTheMessageDuringProcessing) {
  if (shell_status("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir folder;
  TempDir io;
  {
    // About 16 MB: the processing lasts long enough to be watched.
    std::ofstream out(folder.path() / "data.txt", std::ios::binary);
    bench::write_export(out, bench::ExportOptions{2400});
  }
  Terminal term;
  term.run_zolm(folder.path(), io.path());
  // The help page's key wait.
  bool help = false;
  for (int i = 0; i < 200 && !help; ++i) {
    help = row_shows(term.rows(), 24, "Any key >");
    if (!help) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(help) << term.rows();
  term.send("Space");

  const std::string message = " Processing. Please wait.";
  bool both = false;
  std::string last;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!both && std::chrono::steady_clock::now() < deadline) {
    last = term.rows();
    both = row_shows(last, 12, message) && row_shows(last, 13, message);
    if (!both && fs::exists(io.path() / "rc")) break;
  }
  EXPECT_TRUE(both) << last;

  // Alt+C cancels the rest of the run (or reaches the shell when the run has
  // already ended); either way the exit code is 0.
  term.send("M-c");
  bool ended = false;
  for (int i = 0; i < 1200 && !ended; ++i) {
    ended = fs::exists(io.path() / "rc");
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(read_file(io.path() / "rc"), "0\n");
  EXPECT_TRUE(fs::exists(folder.path() / "data2.txt"));
}

}  // namespace
}  // namespace zolm::test
