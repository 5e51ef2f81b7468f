/*
 * Exercises ErrorReport::raise, which turns an ErrorRecord into a Choice. An open of a file in use
 * (generic code 21, DOS code 32) that allows Default is answered Default with no box. Any other
 * record draws a centred box on the console, reads keys and returns Retry or Default. On Quit it
 * writes the message and call chain to the given descriptor and throws RunStop. MemoryBoxConsole
 * supplies scripted keys and keeps a copy of each box screen in seen, which the tests read cell by
 * cell, and the record's tries count rises on each raise of a record that offers Retry.
 */
#include "runtime/error_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/memory_box_console.h"

namespace zolm {
namespace {

using test::MemoryBoxConsole;

// A pipe standing in for standard error.
class CapturedStream {
 public:
  // The read end is made non-blocking so take() returns once the pipe is drained, instead of
  // waiting for an end of file that cannot come while this object holds the write end.
  CapturedStream() {
    EXPECT_EQ(::pipe(fds_), 0);
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~CapturedStream() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  std::string take() {
    std::string out;
    char buf[256];
    ssize_t got;
    while ((got = ::read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(got));
    return out;
  }

 private:
  // Both stay -1 if pipe fails, and the EXPECT in the constructor reports that failure.
  int fds_[2] = {-1, -1};
};

TEST(ErrorReport, OpenOfAFileInUseWithDefaultIsSilent) {
  MemoryBoxConsole console(25, 80);  // no keys: showing the box would throw
  CallFrames frames;
  ErrorReport report(console, frames);
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 21,
                    .subcode = 1001,
                    .file_name = "core.dbf",
                    .os_code = 32,
                    .can_retry = true,
                    .can_default = true};
  // Generic 21 with DOS 32 and can_default is answered without the box, so no key is read.
  EXPECT_EQ(report.raise(error), Choice::Default);
  EXPECT_TRUE(console.seen.empty());
  EXPECT_EQ(error.tries, 1);
}

TEST(ErrorReport, InUseWithoutDefaultOrOtherCodesShowTheBox) {
  struct Case { int generic, os; bool can_default; };
  // Each case changes one thing from the silent case above (no Default, DOS code 2, or generic
  // code 20); each must draw the box once, and the scripted q then quits.
  const Case cases[] = {{21, 32, false}, {21, 2, true}, {20, 32, true}};
  for (const Case& c : cases) {
    MemoryBoxConsole console(25, 80);
    console.keys = {{'q'}};
    CallFrames frames;
    CapturedStream err;
    // The quit text goes into the pipe, keeping it off the test's real standard error.
    ErrorReport report(console, frames, err.fd());
    ErrorRecord error{.subsystem = "DBFNTX",
                      .generic_code = c.generic,
                      .subcode = 1001,
                      .file_name = "core.dbf",
                      .os_code = c.os,
                      .can_retry = true,
                      .can_default = c.can_default};
    EXPECT_THROW(report.raise(error), RunStop);
    EXPECT_EQ(console.seen.size(), 1u);
  }
}

TEST(ErrorReport, ReturnsTheChoiceAndCountsTries) {
  MemoryBoxConsole console(25, 80);
  CallFrames frames;
  ErrorReport report(console, frames);
  ErrorRecord error{.subsystem = "TERM",
                    .generic_code = 20,
                    .subcode = 2014,
                    .file_name = "temp.txt",
                    .os_code = 5,
                    .can_retry = true,
                    .can_default = true};
  console.keys = {{'r'}};
  EXPECT_EQ(report.raise(error), Choice::Retry);
  EXPECT_EQ(error.tries, 1);
  // Focus starts on Quit (Enter quits in a later test), so Tab moves it to Retry and Enter chooses
  // that.
  console.keys = {{9}, {13}};
  EXPECT_EQ(report.raise(error), Choice::Retry);
  EXPECT_EQ(error.tries, 2);
  console.keys = {{'d'}};
  EXPECT_EQ(report.raise(error), Choice::Default);
  EXPECT_EQ(error.tries, 3);

  ErrorRecord no_retry{.subsystem = "DBFNTX",
                       .generic_code = 24,
                       .subcode = 1011,
                       .file_name = "core.dbt",
                       .os_code = 112,
                       .can_default = true};
  console.keys = {{'r'}, {'D'}};  // r is not offered: ignored
  EXPECT_EQ(report.raise(no_retry), Choice::Default);
  // A record without can_retry does not count tries.
  EXPECT_EQ(no_retry.tries, 0);
  // Both keys were read: the refused r was consumed, not left for a later raise.
  EXPECT_TRUE(console.keys.empty());
}

TEST(ErrorReport, BoxShowsMessageAndDosLine) {
  MemoryBoxConsole console(25, 80);
  CallFrames frames;
  ErrorReport report(console, frames);
  ErrorRecord error{.subsystem = "TERM",
                    .generic_code = 20,
                    .subcode = 2014,
                    .file_name = "temp.txt",
                    .os_code = 5,
                    .can_retry = true,
                    .can_default = true};
  console.keys = {{'d'}};
  ASSERT_EQ(report.raise(error), Choice::Default);
  // "Error TERM/2014  Create error: temp.txt" (39) over "(DOS Error 5)" (13):
  // inner width 39, box columns 18 to 60, rows 9 to 14.
  auto row_text = [&](int row, int from, int n) {
    std::string s;
    // at() reads the cell at (row, c) of the first saved box screen, taken as 80 columns wide.
    for (int c = from; c < from + n; ++c) s += static_cast<char>(MemoryBoxConsole::at(console.seen[0], 80, row, c).ch);
    return s;
  };
  EXPECT_EQ(row_text(10, 20, 39), "Error TERM/2014  Create error: temp.txt");
  EXPECT_EQ(row_text(11, 33, 13), "(DOS Error 5)");
  // The 28-wide button row is centred at (80 - 28) / 2 = 26. The message starts at 18 + 2, past
  // the border and a blank, and (39 - 13) / 2 = 13 puts the DOS line at 20 + 13 = 33.
  EXPECT_EQ(row_text(13, 26, 28), " Quit    Retry    Default   ");
}

TEST(ErrorReport, QuitWritesMessageAndCallChainThenStopsWithCode1) {
  MemoryBoxConsole console(25, 80);
  CallFrames frames;
  FrameGuard main_frame(frames, "MAIN", true);
  frames.line(57);
  FrameGuard sc09(frames, "SC09", true);
  frames.line(9);
  FrameGuard open(frames, "DBUSEAREA");
  CapturedStream err;
  ErrorReport report(console, frames, err.fd());
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 21,
                    .subcode = 1001,
                    .file_name = "zolm.dbf",
                    .os_code = 2,
                    .can_retry = true,
                    .can_default = true};
  // q, Q, Enter and space all choose Quit, the button that has focus when the box opens.
  for (int quit_key : {int{'q'}, int{'Q'}, 13, 32}) {
    console.keys = {{quit_key}};
    try {
      report.raise(error);
      FAIL() << "Quit returned";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exit_code, 1);
    }
    // take() drains the pipe on each pass, so each pass checks only its own text: the message with
    // the DOS code on one line, then the frames innermost first, with DBUSEAREA showing 0 because
    // no line was set for it.
    EXPECT_EQ(err.take(),
              "\r\nError DBFNTX/1001  Open error: zolm.dbf (DOS Error 2)"
              "\r\nCalled from DBUSEAREA(0)  "
              "\r\nCalled from SC09(9)  "
              "\r\nCalled from MAIN(57)  \r\n");
  }
}

TEST(ErrorReport, QuitOnlyBoxAcceptsClickOnItsText) {
  MemoryBoxConsole console(25, 80);
  CallFrames frames;
  CapturedStream err;
  ErrorReport report(console, frames, err.fd());
  // "Error DBCMD/2001  Workarea not in use: DBAPPEND" (47): width 51, left 12;
  // the Quit button's blank at 12 + (51 - 8) / 2 + 3 = 36, its text at 37-40.
  ErrorRecord error{.subsystem = "DBCMD", .generic_code = 35, .subcode = 2001, .operation = "DBAPPEND"};
  // Only the last event, a click at column 40 inside the Quit text, ends the box; the click on the
  // blank at 36, Esc and the click at 41 are read and ignored.
  console.keys = {{1002, 13, 36}, {27}, {1002, 13, 41}, {1002, 13, 40}};
  EXPECT_THROW(report.raise(error), RunStop);
  EXPECT_TRUE(console.keys.empty());
  // With no file name, DOS code or frames, the quit text is the message alone.
  EXPECT_EQ(err.take(), "\r\nError DBCMD/2001  Workarea not in use: DBAPPEND\r\n");
}

}  // namespace
}  // namespace zolm
