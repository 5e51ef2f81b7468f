// The error report on the run's own screen and keyboard (memory console).
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "runtime/run_context.h"
#include "support/box_console_spy.h"
#include "support/console_run.h"

namespace zolm {
namespace {

using platform::Cell;
using platform::MemoryConsole;

// Looks at what the console shows each time the box waits for a key.
class Recording final : public test::BoxConsoleSpy {
 public:
  // Holds a reference to the console under test so that each key wait can copy what it shows; that
  // console must outlive the spy.
  Recording(BoxConsole& inner, const MemoryConsole& shown) : BoxConsoleSpy(inner), shown_(shown) {}
  std::vector<std::vector<Cell>> seen;
  std::vector<bool> cursor_shown;

 private:
  // Each snapshot is row by row over rows() x cols() cells, plus whether the cursor was visible at
  // that moment.
  void at_key_wait() override {
    std::vector<Cell> screen;
    for (int r = 0; r < shown_.rows(); ++r)
      for (int c = 0; c < shown_.cols(); ++c) screen.push_back(shown_.shown(r, c));
    seen.push_back(screen);
    cursor_shown.push_back(shown_.shown_cursor_visible());
  }

  const MemoryConsole& shown_;
};

// A run whose screen has marked rows above and below the box and the cursor
// elsewhere.
struct TestRun : test::ConsoleRun {
  // Rows 11 and 13 fall inside the box's rows 10 to 14 on an 80-column screen, so what the box
  // covers and what it leaves can both be checked. The cursor is set at 20, 5 so its return can be
  // checked.
  TestRun() {
    ctx->screen.positioned_output(11, 0, std::string(80, '#'));
    ctx->screen.positioned_output(13, 0, std::string(80, '='));
    ctx->screen.set_cursor(20, 5);
  }
};

TEST(ErrorReportOnScreen, DrawsOnTheConsoleAndLeavesItAsItWas) {
  TestRun run;
  Recording recording(run.ctx->box_console, *run.console);
  // The report draws through the spy, so every key wait is recorded.
  ErrorReport report(recording, run.ctx->frames);
  std::vector<Cell> before;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) before.push_back(run.console->shown(r, c));

  // Tab moves to the second button, Default, and Enter chooses it; this makes exactly two waits.
  run.console->push_key(keys::tab);
  run.console->push_key(keys::enter);
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 24,
                    .subcode = 1011,
                    .file_name = "abcdefghij.dbt",
                    .can_default = true};
  EXPECT_EQ(report.raise(error), Choice::Default);

  ASSERT_EQ(recording.seen.size(), 2u);
  // Snapshots are row-major on 80 columns, so cell (r, c) sits at r * 80 + c.
  auto at = [&](std::size_t i, int r, int c) { return recording.seen[i][r * 80 + c]; };
  EXPECT_EQ(at(0, 10, 13), (Cell{0xDA, 0x4F}));
  EXPECT_EQ(at(0, 14, 66), (Cell{0xD9, 0x4F}));
  EXPECT_EQ(at(0, 11, 17), (Cell{'E', 0x4F}));
  EXPECT_EQ(at(0, 13, 32), (Cell{'Q', 0x1F}));
  EXPECT_EQ(at(0, 13, 40), (Cell{'D', 0x4F}));
  EXPECT_EQ(at(1, 13, 32), (Cell{'Q', 0x4F}));
  EXPECT_EQ(at(1, 13, 40), (Cell{'D', 0x1F}));
  // Column 12 of row 11 lies left of the frame, so the '#' written there shows unchanged while the
  // box waits.
  EXPECT_EQ(at(0, 11, 12), (Cell{'#', 0x07}));
  EXPECT_FALSE(recording.cursor_shown[0]);

  std::vector<Cell> after;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) after.push_back(run.console->shown(r, c));
  // After the choice every cell shows as before, and the cursor is back at 20, 5 and visible.
  EXPECT_EQ(after, before);
  EXPECT_EQ(run.ctx->screen.cursor_row(), 20);
  EXPECT_EQ(run.ctx->screen.cursor_col(), 5);
  EXPECT_TRUE(run.console->shown_cursor_visible());
  EXPECT_EQ(run.console->shown_cursor_row(), 20);
}

TEST(ErrorReportOnScreen, TheRunsHandlerAnswersKeysAndClicks) {
  struct Case {
    const char* name;
    std::vector<platform::InputEvent> input;
    Choice choice;
  };
  // "Error TERM/2013  Create error: wc10.vec" over "(DOS Error 5)":
  // inner width 39, left 18, buttons at 26, 34, 43 on row 13.
  const Case cases[] = {
      {"r", {{'r', 0, 0}}, Choice::Retry},
      {"d", {{'d', 0, 0}}, Choice::Default},
      {"click on Retry", {{keys::left_down, 13, 35}}, Choice::Retry},
      {"click on Default", {{keys::left_down, 13, 44}}, Choice::Default},
      {"click on a blank then Ctrl+D and Enter", {{keys::left_down, 13, 34}, {4, 0, 0}, {13, 0, 0}},
       Choice::Retry},
      {"typed ahead and queued", {{'x', 0, 0}, {'D', 0, 0}}, Choice::Default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run;
    for (const auto& e : c.input) {
      // is_mouse sends mouse codes to push_mouse with their row and column; other codes go to
      // push_key.
      if (keys::is_mouse(e.code)) {
        run.console->push_mouse(e.code, e.row, e.col);
      } else {
        run.console->push_key(e.code);
      }
    }
    ErrorRecord error{.subsystem = "TERM",
                      .generic_code = 20,
                      .subcode = 2013,
                      .file_name = "wc10.vec",
                      .os_code = 5,
                      .can_retry = true,
                      .can_default = true};
    // This goes through the run's own handler in ctx->errors, not a spy, so the box reads from the
    // run's console.
    EXPECT_EQ(run.ctx->errors->raise(error), c.choice);
    // All queued input is read, including the keys after an ignored click or letter.
    EXPECT_EQ(run.console->pending_input(), 0u);
  }
}

TEST(ErrorReportOnScreen, ACancelKeyInTheBoxWritesTheErrorFirstStopsWithCodeOneAndLeavesTheBox) {
  TestRun run;
  // Row 11 is kept as it was before the box, to show afterwards that the box was left on it.
  const std::string row11 = run.ctx->screen.row_text(11);
  run.console->push_key(keys::tab);
  run.console->push_key(keys::alt_c);
  ErrorRecord error{.subsystem = "TERM",
                    .generic_code = 20,
                    .subcode = 2013,
                    .file_name = "wc10.vec",
                    .os_code = 5,
                    .can_retry = true,
                    .can_default = true};
  // The cancel writes the error text to stderr before stopping, so stderr is captured to compare
  // it.
  testing::internal::CaptureStderr();
  try {
    run.ctx->errors->raise(error);
    ADD_FAILURE() << "the cancel returned";
  } catch (const RunStop& stop) {
    // A cancel leaves through RunStop with exit code 1 rather than returning a choice.
    EXPECT_EQ(stop.exit_code, 1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\r\nError TERM/2013  Create error: wc10.vec (DOS Error 5)\r\nCancelled at: \r\n");
  // Nothing is written after the cancel: the box stays as the last screen.
  EXPECT_NE(run.ctx->screen.row_text(11), row11);
  // Column 0 lies outside the frame and still shows '#'; column 40 lies inside and shows the box
  // that was left standing.
  EXPECT_EQ(run.console->shown(11, 0), (Cell{'#', 0x07}));
  EXPECT_NE(run.console->shown(11, 40), (Cell{'#', 0x07}));
}

}  // namespace
}  // namespace zolm
