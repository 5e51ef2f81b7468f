// The program without a terminal: keys from standard input, screen in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/main_lines.h"
#include "support/headless_run.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/trace_entry.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

TEST(Headless, AnswerNEndsWithoutTouchingTheFolder) {
  TempDir folder;
  HeadlessRun r = run_headless(folder.path(), "xn");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// The script ended while the program waited for a key: exit code 2 tells the
// script that the run did not finish, and standard error names the prompt it
// stood at in the screen's words, then the cancel's trace.
TEST(Headless, EndOfInputNamesThePromptItStoodAtAndCancels) {
  const std::string retry = "\r\nThere is no file data.txt  Retry? (Y/N)\r\nCancelled at: " + test::routine_entry("MAIN", main_line::kLineReadModal) + "\r\n";
  const struct {
    const char* keys;
    std::string err;
  } cases[] = {
      {"", "\r\nAny key >\r\nCancelled at: " + test::routine_entry("MAIN", main_line::kLineKeyWait) + "\r\n"},  // at the help page
      {"x", retry},                                                    // at the retry prompt
      {" \r", retry},   // Enter kept the blank: the prompt again
      {" y", retry},     // yes, but still no "data.txt"
      {" \x1b[A", retry},  // Up stays in the one field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TempDir folder;
    HeadlessRun r = run_headless(folder.path(), c.keys);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(fs::is_empty(folder.path()));
  }
}

TEST(Headless, KeysAreDecodedAsOnTheTerminal) {
  TempDir folder;
  // F1 ends the key wait; at the prompt: Up re-enters, Right is ignored, "y"
  // answers, then a lone Esc keeps "y", then the script ends (exit code 2).
  // Typed Alt+C cancels with exit code 0.
  HeadlessRun r = run_headless(folder.path(), "\x1bOP\x1b[A\x1b[Cy\x1b");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "\r\nThere is no file data.txt  Retry? (Y/N)\r\nCancelled at: " + test::routine_entry("MAIN", main_line::kLineReadModal) + "\r\n");
  r = run_headless(folder.path(), "\r\x1b" "c");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "\r\nCancelled at: " + test::routine_entry("MAIN", main_line::kLineReadModal) + "\r\n");
  r = run_headless(folder.path(), "\ryN");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(Headless, TermSignalWhileWaitingCancels) {
  TempDir folder;
  TempDir io;
  const std::string err = (io.path() / "err").string();
  const std::string fifo = (io.path() / "keys").string();
  // The shell holds the fifo open, so standard input does not end and only
  // the signal ends the wait at the retry prompt.
  int rc = shell_status("cd " + quoted(folder.path().string()) + "; mkfifo " + quoted(fifo) + "; " +
                        quoted(ZOLM_BINARY) + " < " + quoted(fifo) + " 2> " + quoted(err) + " & exec 3> " +
                        quoted(fifo) + "; printf x >&3; sleep 0.5; kill -TERM $!; wait $!");
  EXPECT_EQ(rc, 143);  // 128 + SIGTERM
  EXPECT_EQ(read_file(err), "\r\nCancelled at: " + test::routine_entry("MAIN", main_line::kLineReadModal) + "\r\n");
}

// A "data.txt" that is a FIFO would block the open for ever: it gets the
// normaliser's open error at once, and the run ends like any other error.
TEST(Headless, ADataTxtThatIsAFifoGivesTheOpenErrorWithoutHanging) {
  TempDir folder;
  ASSERT_EQ(shell_status("mkfifo " + quoted((folder.path() / "data.txt").string())), 0);
  const std::string error = "\r\nError TERM/2021  Open error: data.txt (DOS Error 5)";
  HeadlessRun r = run_headless(folder.path(), " q");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind(error + "\r\nCalled from FOPEN(0)  \r\nCalled from MAIN(", 0), 0u) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 5), ")  \r\n");
  // The keys run out while the box waits: its message and its choices, then
  // the trace.
  r = run_headless(folder.path(), " ");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind(error + "\r\nQuit    Retry\r\nCancelled at: FOPEN (0)\r\nMAIN (", 0), 0u) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 9), "in zolm\r\n");
  EXPECT_FALSE(fs::exists(folder.path() / "data2.txt"));
}

TEST(Headless, ArgumentsHaveNoEffect) {
  TempDir folder;
  EXPECT_EQ(run_headless(folder.path(), "xn", "data.txt --help").exit_code, 0);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace zolm::test
