// A run on a generated export in a real terminal (tmux, 80 x 25): during the
// processing rows 12 and 13 both show "Processing. Please wait.", and Alt+C
// then ends the run with exit code 0. Skips when tmux is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/generated_export.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

bool row_shows(const Grid& screen, int row, const std::string& text) {
  return row_text(screen, row).rfind(text, 0) == 0;
}

TEST(ProgressInTerminal, RowsTwelveAndThirteenShowTheMessageDuringProcessing) {
  if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir folder;
  TempDir io;
  // About 16 MB: the processing lasts long enough to be watched.
  write_file(folder.path() / "data.txt", generated_export({.records = 2400}));
  TmuxTerminal term;
  term.run_zolm(folder.path(), io.path());
  // The help page's key wait.
  ASSERT_TRUE(wait_for([&] { return row_shows(term.screen(), 24, "Any key >"); })) << "help page not shown";
  term.send("Space");

  const std::string message = " Processing. Please wait.";
  bool both = false;
  std::string last;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!both && std::chrono::steady_clock::now() < deadline) {
    const Grid screen = term.screen();
    last = row_text(screen, 12) + "\n" + row_text(screen, 13);
    both = row_shows(screen, 12, message) && row_shows(screen, 13, message);
    if (!both && fs::exists(io.path() / "rc")) break;
  }
  EXPECT_TRUE(both) << last;

  // Alt+C cancels the rest of the run (or reaches the shell when the run has
  // already ended); either way the exit code is 0.
  term.send("M-c");
  ASSERT_TRUE(wait_for([&] { return fs::exists(io.path() / "rc"); }, 1200));
  EXPECT_EQ(read_file(io.path() / "rc"), "0\n");
  EXPECT_TRUE(fs::exists(folder.path() / "data2.txt"));
}

}  // namespace
}  // namespace zolm::test
