/*
 * Tests Keyboard, which moves input from a console into a queue of at most 49 codes and hands
 * codes out through read_key under a KeyFilter. It ends the run with RunStop and a cancel trace on
 * standard error on Alt-C, a break signal, or the end of the input during a wait. check() polls
 * the console during processing, at most once per check interval, while read_key with true waits
 * on the console. WaitingFor scopes and set_waiting_error set text that is printed ahead of the
 * trace when the input ends during a wait, and cancel_output formats the trace from the
 * CallFrames, innermost frame first.
 */
#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/error.h"
#include "platform/memory_console.h"

namespace zolm {
namespace {

using platform::MemoryConsole;

struct KeyboardFixture {
  MemoryConsole console;
  CallFrames frames;
  // Declared after console and frames, so both are built before the keyboard that refers to them.
  Keyboard keyboard{console, frames};
};

TEST(Keyboard, QueueHoldsAtMost49) {
  KeyboardFixture f;
  for (int i = 0; i < 49; ++i) EXPECT_TRUE(f.keyboard.enqueue('a' + i % 26)) << i;
  // The 50th code is refused with false, and the queue keeps the first 49.
  EXPECT_FALSE(f.keyboard.enqueue('z'));
  EXPECT_EQ(f.keyboard.queued(), 49);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, false), 'a' + i % 26);
  // With false, read_key returns 0 on an empty queue instead of waiting.
  EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, false), 0);
}

TEST(Keyboard, ChecksDuringProcessingQueueKeysInOrderAndLoseThe50th) {
  KeyboardFixture f;
  // An interval of 0 lets every check poll the console.
  f.keyboard.set_check_interval(std::chrono::milliseconds(0));
  for (int i = 0; i < 55; ++i) f.console.push_key(i < 49 ? '0' + i % 10 : 'X');
  for (int i = 0; i < 55; ++i) f.keyboard.check();
  // Each check queued one key: the 49 digits fill the queue and the six X keys are lost.
  EXPECT_EQ(f.keyboard.queued(), 49);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, false), '0' + i % 10);
  EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, false), 0);
}

TEST(Keyboard, ChecksAreThrottledByTime) {
  KeyboardFixture f;
  f.keyboard.set_check_interval(std::chrono::milliseconds(10000));
  f.console.push_text("abc");
  for (int i = 0; i < 10; ++i) f.keyboard.check();
  // Only the first of the ten checks polls within the 10-second interval, and it queues a single
  // key, leaving b and c in the console.
  EXPECT_EQ(f.keyboard.queued(), 1);
}

TEST(Keyboard, KeysOnlyDropsMouseCodesAndKeepsPosition) {
  KeyboardFixture f;
  f.console.push_mouse(keys::left_down, 12, 34);
  f.console.push_key('q');
  // Keys skips the mouse press but records where it happened.
  EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, true), 'q');
  EXPECT_EQ(f.keyboard.mouse_position().row, 12);
  EXPECT_EQ(f.keyboard.mouse_position().col, 34);
  f.console.push_mouse(keys::left_down, 3, 4);
  // With KeysAndMouse the press itself is returned.
  EXPECT_EQ(f.keyboard.read_key(KeyFilter::KeysAndMouse, true), keys::left_down);
}

TEST(Keyboard, MouseMoveAfterAQueuedMoveIsNotAdded) {
  KeyboardFixture f;
  EXPECT_TRUE(f.keyboard.enqueue(keys::mouse_move));
  // A move right behind a queued move is refused, so a run of moves takes one slot; after 'a' a
  // move is accepted again.
  EXPECT_FALSE(f.keyboard.enqueue(keys::mouse_move));
  EXPECT_TRUE(f.keyboard.enqueue('a'));
  EXPECT_TRUE(f.keyboard.enqueue(keys::mouse_move));
  EXPECT_EQ(f.keyboard.queued(), 3);
}

TEST(Keyboard, CtrlLetterCodesAreTheEditingKeys) {
  // A control letter is the letter's code minus 64: Ctrl-S is 'S' - 64 = 19, the Left key.
  EXPECT_EQ(keys::left, 'S' - 64);
  EXPECT_EQ(keys::pg_dn, 'C' - 64);
  EXPECT_EQ(keys::right, 'D' - 64);
  EXPECT_EQ(keys::backspace, 'H' - 64);
  EXPECT_EQ(keys::enter, 'M' - 64);
  EXPECT_EQ(keys::ctrl_end, 'W' - 64);
  EXPECT_EQ(keys::alt_letter('c'), 302);
  EXPECT_EQ(keys::alt_letter('Q'), 272);
}

TEST(Keyboard, CtrlCIsAKeyNotACancel) {
  KeyboardFixture f;
  f.console.push_key(3);
  // Code 3 comes back as PgDn and does not cancel.
  EXPECT_EQ(f.keyboard.read_key(KeyFilter::Keys, true), keys::pg_dn);
}

struct CancelCase {
  const char* name;
  void (*script)(MemoryConsole&);
  int exit_code;  // typed 0, a break signal 128 + its number, end of input 2
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class KeyboardCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(KeyboardCancel, WritesTheTraceAndStops) {
  KeyboardFixture f;
  FrameGuard main_frame(f.frames, "MAIN", true);
  f.frames.line(42);
  FrameGuard op(f.frames, "DBUSEAREA");
  GetParam().script(f.console);
  ::testing::internal::CaptureStderr();
  bool stopped = false;
  try {
    // Each script ends in a cancel while read_key waits; the empty script ends in the end of the
    // input.
    f.keyboard.read_key(KeyFilter::Keys, true);
  } catch (const RunStop& s) {
    stopped = true;
    EXPECT_EQ(s.exit_code, GetParam().exit_code);
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(stopped);
  // Innermost frame first. A frame pushed with true is marked in zolm and shows the line set for
  // it, while DBUSEAREA, pushed without it, shows 0.
  EXPECT_EQ(err, "\r\nCancelled at: DBUSEAREA (0)\r\nMAIN (42) in zolm\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardCancel,
    ::testing::Values(CancelCase{"AltC", [](MemoryConsole& c) { c.push_key(keys::alt_c); }, 0},
                      CancelCase{"HangUp", [](MemoryConsole& c) { c.push_break(SIGHUP); }, 129},
                      CancelCase{"Interrupt", [](MemoryConsole& c) { c.push_break(SIGINT); }, 130},
                      CancelCase{"Terminate", [](MemoryConsole& c) { c.push_break(SIGTERM); }, 143},
                      CancelCase{"EndOfInput", [](MemoryConsole&) {}, 2},
                      CancelCase{"AltCBehindQueuedMouse",
                                 [](MemoryConsole& c) {
                                   // The Keys filter skips the move, and the Alt-C behind it still
                                   // cancels.
                                   c.push_mouse(keys::mouse_move, 1, 1);
                                   c.push_key(keys::alt_c);
                                 },
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, CheckCancelsOnBreakButNotOnEndOfInput) {
  KeyboardFixture f;
  f.keyboard.set_check_interval(std::chrono::milliseconds(0));
  // With no input check returns quietly; the end of input cancels only a waiting read_key.
  EXPECT_NO_THROW(f.keyboard.check());  // no input at all: nothing happens
  f.console.push_break();
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(f.keyboard.check(), RunStop);
  // No frame active: the line still ends.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\r\nCancelled at: \r\n");
}

// What a wait is for, named when the input ends there: an inner text follows
// the outer one after two blanks, and each scope gives back what was before.
TEST(Keyboard, TheEndOfTheInputNamesWhatTheWaitWasFor) {
  KeyboardFixture f;
  FrameGuard main_frame(f.frames, "MAIN", true);
  f.frames.line(37);
  auto end_of_input_text = [&] {
    ::testing::internal::CaptureStderr();
    try {
      f.keyboard.read_key(KeyFilter::Keys, true);
      ADD_FAILURE() << "the end of the input did not cancel";
    } catch (const RunStop& s) {
      // The end of the input during a wait exits with kExitInputEnded.
      EXPECT_EQ(s.exit_code, kExitInputEnded);
    }
    return ::testing::internal::GetCapturedStderr();
  };
  const std::string trace = "\r\nCancelled at: MAIN (37) in zolm\r\n";
  {
    const WaitingFor message(f.keyboard, "There is no file data.txt");
    {
      const WaitingFor field(f.keyboard, "Retry? (Y/N)");
      // Texts are joined with two blanks, and each scope's end gives back the text that stood
      // before it.
      EXPECT_EQ(f.keyboard.waiting_for(), "There is no file data.txt  Retry? (Y/N)");
      EXPECT_EQ(end_of_input_text(), "\r\nThere is no file data.txt  Retry? (Y/N)" + trace);
      const WaitingFor nothing(f.keyboard, "");  // an empty text adds nothing
      EXPECT_EQ(f.keyboard.waiting_for(), "There is no file data.txt  Retry? (Y/N)");
    }
    EXPECT_EQ(f.keyboard.waiting_for(), "There is no file data.txt");
  }
  EXPECT_EQ(f.keyboard.waiting_for(), "");
  // With no waiting text the trace stands alone.
  EXPECT_EQ(end_of_input_text(), trace);

  // While an error's box waits, the box is what the wait is for: its message
  // and its choices, whatever prompt stood around it.
  const WaitingFor prompt(f.keyboard, "Initial year?");
  // While an error box waits, its message and choices replace the prompt text, and the end of the
  // input exits with kExitErrorLeftOpen, printing both with the choices on their own line.
  f.keyboard.set_waiting_error("\r\nError DBFNTX/1011  Write error: cr.dbf (DOS Error 112)", "Quit    Default");
  ::testing::internal::CaptureStderr();
  try {
    f.keyboard.read_key(KeyFilter::Keys, true);
  } catch (const RunStop& s) {
    EXPECT_EQ(s.exit_code, kExitErrorLeftOpen);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\r\nError DBFNTX/1011  Write error: cr.dbf (DOS Error 112)\r\nQuit    Default" + trace);
  // Any other cancel there gives the message alone.
  f.console.push_key(keys::alt_c);
  ::testing::internal::CaptureStderr();
  // Alt-C at the same wait prints the message without the choices.
  EXPECT_THROW(f.keyboard.read_key(KeyFilter::Keys, true), RunStop);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\r\nError DBFNTX/1011  Write error: cr.dbf (DOS Error 112)" + trace);
}

TEST(Keyboard, CancelTraceShowsBlockFramesAndClampsLines) {
  CallFrames frames;
  frames.push("MAIN", true);
  frames.line(70000);
  frames.push("CSAU", true);
  frames.line(12);
  frames.push("DBEVAL", false);
  frames.push("(b)CSAU", true);
  frames.line(14);
  EXPECT_EQ(cancel_output(frames),
            "\r\nCancelled at: (b)CSAU (14) in zolm\r\nDBEVAL (0)\r\nCSAU (12) in zolm\r\n"
            "MAIN (65535) in zolm\r\n");
}

}  // namespace
}  // namespace zolm
