// A full disk, made with a file size limit in a child process: a channel
// write or a direct file write that cannot put all its bytes on disk raises
// the write error, and Quit ends the run with exit code 1.
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/direct_files.h"
#include "runtime/line_output.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"
#include "support/box_console_spy.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using platform::MemoryConsole;

// exit_code stays -1 when the pipe cannot be made.
struct ChildResult {
  int exit_code = -1;
  std::string standard_error;
};

// Runs body in a child whose files may not grow beyond limit bytes, with its
// standard error captured.
template <typename Body>
ChildResult run_with_file_limit(rlim_t limit, Body body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  // In the child, standard error goes into the pipe and SIGXFSZ is ignored, so a write past the
  // limit returns short or fails instead of killing the process; _exit passes body's result out as
  // the exit code without running exit handlers.
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], 2);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  ::close(fds[1]);
  ChildResult result;
  char buf[512];
  ssize_t got;
  while ((got = ::read(fds[0], buf, sizeof buf)) > 0) result.standard_error.append(buf, got);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal is reported as 128 plus the signal number, so it cannot pass as
  // exit code 1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The box text rows as the screen showed them while the box waited.
class RowsAtKey final : public test::BoxConsoleSpy {
 public:
  RowsAtKey(BoxConsole& inner, Screen& screen) : BoxConsoleSpy(inner), screen_(screen) {}
  std::vector<std::string> rows_seen;

 private:
  void at_key_wait() override {
    // Rows 9 to 14 hold the box text on this 25-row screen.
    for (int r = 9; r <= 14; ++r) rows_seen.push_back(screen_.row_text(r));
  }

  Screen& screen_;
};

bool contains(const std::vector<std::string>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

TEST(FullDisk, EchoWriteErrorShowsTheBoxDefaultGoesOnQuitEndsWithCode1) {
  test::TempDir dir;
  ChildResult r = run_with_file_limit(100, [] {
    auto backend = std::make_unique<MemoryConsole>(25, 80);
    MemoryConsole& console = *backend;
    RunContext ctx(std::move(backend));
    RowsAtKey rows(ctx.box_console, ctx.screen);
    ErrorReport report(rows, ctx.frames);
    Channels channels(ctx.settings, report);
    console.push_key('d');  // first write error: Default, the bytes are lost
    console.push_key('q');  // second: Quit
    FrameGuard main_frame(ctx.frames, "MAIN", true);
    ctx.frames.line(12);
    FrameGuard sc09(ctx.frames, "SC09", true);
    ctx.frames.line(34);
    try {
      SET(ctx.settings, channels, kSettingEchoFile, "wc10.vec");
      SET(ctx.settings, channels, kSettingEcho, "on");
      const std::string line(30, 'v');
      for (int i = 0; i < 3; ++i) {  // 96 bytes fit
        channels.copy_line_output("\r\n" + line);
      }
      // Each failed check returns its own code, which the parent sees in place of 1. The three
      // 32-byte writes fit the 100-byte limit, so no box has waited yet.
      if (!rows.rows_seen.empty()) return 10;
      channels.copy_line_output("\r\n" + line);  // 4 of 32 bytes fit: Default
      if (!contains(rows.rows_seen, "Error TERM/2013  Write error: wc10.vec")) return 11;
      if (!contains(rows.rows_seen, "(DOS Error 112)")) return 12;
      if (!contains(rows.rows_seen, " Quit    Default ")) return 13;
      // A write error offers only Quit and Default.
      if (contains(rows.rows_seen, "Retry")) return 14;
      if (ctx.screen.row_text(10) != std::string(80, ' ')) return 15;  // restored
      // The file already holds 100 bytes, so nothing of this write fits and the queued q quits.
      channels.copy_line_output("\r\nmore");  // nothing fits: Quit
      return 20;
    } catch (const RunStop& stop) {
      // The RunStop is handled as at the end of a run: channels closed and the run stopped before
      // its exit code becomes the child's.
      channels.close_all();
      zolm::stop(ctx);
      return stop.exit_code;
    }
  });
  EXPECT_EQ(r.exit_code, 1);
  // Only the Quit writes to standard error; the earlier Default left no text there.
  EXPECT_EQ(r.standard_error,
            "\r\nError TERM/2013  Write error: wc10.vec (DOS Error 112)"
            "\r\nCalled from SC09(34)  \r\nCalled from MAIN(12)  \r\n");
  // The 96 bytes of the first three lines plus 4 of the fourth, \r\nvv, fill the 100-byte limit
  // exactly.
  EXPECT_EQ(test::read_file("wc10.vec"),
            "\r\n" + std::string(30, 'v') + "\r\n" + std::string(30, 'v') + "\r\n" +
                std::string(30, 'v') + "\r\nvv");
}

TEST(FullDisk, PrintWriteErrorNamesThePrintFile) {
  test::TempDir dir;
  ChildResult r = run_with_file_limit(10, [] {
    auto backend = std::make_unique<MemoryConsole>(25, 80);
    backend->push_key('q');
    RunContext ctx(std::move(backend));
    try {
      SET(ctx, kSettingPrintFile, "temp.txt");
      SET(ctx, kSettingPrint, "on");
      // line_output writes \r\n before the text, so 2 + 8 bytes fit the 10-byte limit and the
      // queued q quits at the first error.
      line_output(ctx, "0123456789abc");
      return 20;
    } catch (const RunStop& stop) {
      zolm::stop(ctx);
      return stop.exit_code;
    }
  });
  EXPECT_EQ(r.exit_code, 1);
  // The print file's write error has subcode 2014, where the echo file's has 2013.
  EXPECT_EQ(r.standard_error, "\r\nError TERM/2014  Write error: temp.txt (DOS Error 112)\r\n");
  EXPECT_EQ(test::read_file("temp.txt"), "\r\n01234567");
}

TEST(FullDisk, DirectFileWriteErrorWithDefaultReturnsTheShortCount) {
  test::TempDir dir;
  ChildResult r = run_with_file_limit(8, [] {
    auto backend = std::make_unique<MemoryConsole>(25, 80);
    backend->push_key('d');
    backend->push_key('q');
    RunContext ctx(std::move(backend));
    DirectFiles& files = ctx.files;
    try {
      int h = files.FCREATE("abstract.txt");
      if (h < 0) return 10;
      if (files.FWRITE(h, "12345") != 5) return 11;
      // After the first 5 bytes only 3 fit the 8-byte limit; Default makes FWRITE return that
      // short count.
      if (files.FWRITE(h, "67890") != 3) return 12;  // Default: goes on
      // At the limit nothing fits, and the second key, q, quits.
      files.FWRITE(h, "x");                           // Quit
      return 20;
    } catch (const RunStop& stop) {
      return stop.exit_code;
    }
  });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.standard_error, "\r\nError TERM/2024  Write error: abstract.txt (DOS Error 112)\r\n");
  EXPECT_EQ(test::read_file("abstract.txt"), "12345678");
}

}  // namespace
}  // namespace zolm
