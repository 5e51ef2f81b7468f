// The program without a terminal: keys from standard input, screen in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_program.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

struct Result {
  int exit_code;
  std::string out;
  std::string err;
};

// Runs zolm in folder with the given bytes as standard input; its outputs go
// to files outside the folder.
Result run_headless(const fs::path& folder, const std::string& input) {
  TempDir io;
  write_file(io.path() / "in", input);
  std::string cmd = "cd " + quoted(folder.string()) + " && " + quoted(ZOLM_BINARY) + " < " +
                    quoted((io.path() / "in").string()) + " > " + quoted((io.path() / "out").string()) +
                    " 2> " + quoted((io.path() / "err").string());
  Result r{shell_status(cmd), "", ""};
  r.out = read_file(io.path() / "out");
  r.err = read_file(io.path() / "err");
  return r;
}

TEST(Headless, AnswerNEndsWithoutTouchingTheFolder) {
  TempDir folder;
  Result r = run_headless(folder.path(), "xn");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Headless, EndOfInputAtTheRetryPromptCancels) {
  TempDir folder;
  Result r = run_headless(folder.path(), "x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\r\nCancelled at: MAIN (37) in zolm\r\n");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Headless, EndOfInputAtTheKeyWaitCancels) {
  TempDir folder;
  Result r = run_headless(folder.path(), "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "\r\nCancelled at: MAIN (28) in zolm\r\n");
}

TEST(Headless, KeysAreDecodedAsOnTheTerminal) {
  TempDir folder;
  // F1 ends the key wait; at the prompt: Up re-enters, Right is ignored, "y"
  // answers, then a lone Esc keeps "y", then an Alt+C cancels.
  Result r = run_headless(folder.path(), "\x1bOP\x1b[A\x1b[Cy\x1b");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "\r\nCancelled at: MAIN (37) in zolm\r\n");
  r = run_headless(folder.path(), "\r\x1b" "c");
  EXPECT_EQ(r.err, "\r\nCancelled at: MAIN (37) in zolm\r\n");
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
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file(err), "\r\nCancelled at: MAIN (37) in zolm\r\n");
}

TEST(Headless, ArgumentsHaveNoEffect) {
  TempDir folder;
  TempDir io;
  write_file(io.path() / "in", "xn");
  int rc = shell_status("cd " + quoted(folder.path().string()) + " && " + quoted(ZOLM_BINARY) +
                        " data.txt --help < " + quoted((io.path() / "in").string()) + " > /dev/null 2>&1");
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace zolm::test
