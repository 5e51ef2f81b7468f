/*
 * Drives the opening stage of the main routine on a memory console: the help page with its key
 * wait, and the check for data.txt with its Retry prompt. Each test runs in its own temporary
 * folder and reads the result from the run context's screen, variables and files. Parameterised
 * suites cover which keys end the help page and which answers end the retry rounds, and a console
 * that creates data.txt in mid-prompt shows the check looks for the file again after each answer.
 */
#include "run/main_routine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/key_codes.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "support/console_run.h"
#include "support/help_page_screen.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using platform::MemoryConsole;
using test::help_page_rows;
using test::padded;
using test::TempDir;

struct MainRun : test::ConsoleRun {
  using ConsoleRun::ConsoleRun;
  std::string row(int r, int from = 0, int n = 80) const { return ctx->screen.row_text(r).substr(from, n); }
};

TEST(MainRoutine, HelpPageRowByRowWithTheEchoedKey) {
  TempDir dir;
  MainRun run;
  // Earlier screen content and a variable are planted so the checks show the help page starts from
  // a full reset.
  run.ctx->screen.positioned_output(5, 5, "old content");
  run.ctx->variables.set("LEFTOVER", Value::of_text("x"));
  run.console->push_key('a');
  show_help_page(*run.ctx);
  const std::vector<std::string> help = help_page_rows("a");
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(run.ctx->screen.row_text(r), padded(help[static_cast<std::size_t>(r)])) << "row " << r;
    // Every cell, blank ones included, must have the plain attribute 0x07.
    for (int c = 0; c < 80; ++c) ASSERT_EQ(run.ctx->screen.attribute_at(r, c), 0x07) << r << "," << c;
  }
  // The cursor stands right after the echoed key: "Any key >a" is 10 characters long.
  EXPECT_EQ(run.ctx->screen.cursor_row(), 24);
  EXPECT_EQ(run.ctx->screen.cursor_col(), 10);
  EXPECT_FALSE(run.ctx->variables.exists("LEFTOVER"));  // the full reset ran first
}

struct KeyWaitCase {
  const char* name;
  int key;
  std::string row24;
};
void PrintTo(const KeyWaitCase& c, std::ostream* os) { *os << c.name; }

class HelpPageKeyWait : public ::testing::TestWithParam<KeyWaitCase> {};

TEST_P(HelpPageKeyWait, AnyKeyEndsItOnlyCharactersAreEchoed) {
  TempDir dir;
  MainRun run;
  run.console->push_key(GetParam().key);
  show_help_page(*run.ctx);
  EXPECT_EQ(run.row(24), padded(GetParam().row24));
  // Exactly one key is taken, whatever it is.
  EXPECT_EQ(run.console->pending_input(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpPageKeyWait,
                         ::testing::Values(KeyWaitCase{"Letter", 'a', "Any key >a"},
                                           KeyWaitCase{"Blank", ' ', "Any key > "},
                                           KeyWaitCase{"HighCharacter", 0x82, "Any key >\x82"},
                                           KeyWaitCase{"Enter", keys::enter, "Any key >"},
                                           KeyWaitCase{"F1", keys::f1, "Any key >"},
                                           KeyWaitCase{"Esc", keys::esc, "Any key >"},
                                           KeyWaitCase{"CtrlC", 3, "Any key >"},
                                           KeyWaitCase{"F10", keys::f10, "Any key >"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainRoutine, HelpPageOnATallScreenStaysAtTheTop) {
  TempDir dir;
  // A 300-row screen: the page still fills rows 0 to 24 and row 25 stays blank.
  MainRun run(300, 80);
  run.console->push_key('z');
  show_help_page(*run.ctx);
  EXPECT_EQ(run.row(2), padded(help_page_rows()[2]));
  EXPECT_EQ(run.row(24), padded("Any key >z"));
  EXPECT_EQ(run.row(25), padded(""));
}

TEST(MainRoutine, HelpPageOnASmallScreenScrolls) {
  TempDir dir;
  // On 20 by 40 the text wraps at column 40 and scrolls, so the key line ends on row 19 and row 16
  // is a full 40-character piece with no padding.
  MainRun run(20, 40);
  run.console->push_key('k');
  show_help_page(*run.ctx);
  EXPECT_EQ(run.ctx->screen.row_text(19), padded("Any key >k", 40));
  EXPECT_EQ(run.ctx->screen.row_text(15), padded(" generated and the routine stops.", 40));
  EXPECT_EQ(run.ctx->screen.row_text(16), "The routine overwrites files from previo");
  EXPECT_EQ(run.ctx->screen.row_text(17), padded("us runs. Save them elsewhere!", 40));
  EXPECT_EQ(run.ctx->screen.row_text(18), padded("", 40));
}

TEST(MainRoutine, CancelAtTheKeyWaitNamesMain) {
  TempDir dir;
  MainRun run;
  run.console->push_key(keys::alt_c);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(main_routine(*run.ctx), RunStop);
  // The cancel message goes to standard error with CR LF before and after it.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\r\nCancelled at: MAIN (28) in zolm\r\n");
  // No file was created and no frame remains after the stop.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(run.ctx->frames.frames().empty());
}

TEST(MainRoutine, RetryPromptAndAnswerN) {
  TempDir dir;
  MainRun run;
  // x answers the help page; n answers the Retry prompt.
  run.console->push_text("xn");
  main_routine(*run.ctx);
  EXPECT_EQ(run.row(10), padded("           There is no file data.txt"));
  EXPECT_EQ(run.row(11), padded("           Retry? (Y/N)  n"));
  // Only column 25, the one-character answer field, shows the reversed attribute 0x70.
  EXPECT_EQ(run.ctx->screen.attribute_at(11, 24), 0x07);
  EXPECT_EQ(run.ctx->screen.attribute_at(11, 25), 0x70);
  EXPECT_EQ(run.ctx->screen.attribute_at(11, 26), 0x07);
  EXPECT_EQ(run.row(24), padded(""));
  EXPECT_EQ(run.ctx->screen.cursor_row(), 23);
  EXPECT_EQ(run.ctx->screen.cursor_col(), 0);
  EXPECT_FALSE(run.ctx->variables.exists("V1"));  // the full reset after "n"
  EXPECT_TRUE(run.ctx->getlist.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(MainRoutine, AnswerYRedrawsWithTheAnswerAndEnterKeepsIt) {
  TempDir dir;
  MainRun run;
  // Space ends the help page, y asks for a retry, and Enter in the second round keeps y.
  run.console->push_text(" y");
  run.console->push_key(keys::enter);
  // Nothing more: the third round is cancelled while it waits.
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(main_routine(*run.ctx), RunStop);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.row(11), padded("           Retry? (Y/N)  y"));
  // The field kept y through the second round, and V1 holds it.
  EXPECT_EQ(run.ctx->variables.get("V1").text, "y");
  // The console cursor stands in the field at row 11, column 25, where the third round waits.
  EXPECT_EQ(run.console->shown_cursor_row(), 11);
  EXPECT_EQ(run.console->shown_cursor_col(), 25);
}

TEST(MainRoutine, AnswerCapitalNEnds) {
  TempDir dir;
  MainRun run;
  // A capital N ends the rounds just like n, without a stop.
  run.console->push_text(" yN");
  EXPECT_NO_THROW(main_routine(*run.ctx));
}

TEST(MainRoutine, InputCheckWithDataFileShowsNoPrompt) {
  TempDir dir;
  test::write_file(dir.path() / "data.txt", "PT J\r\n");
  MainRun run;
  // With the file present the check returns true at once, and row 11 shows no prompt.
  EXPECT_TRUE(input_check(*run.ctx));
  EXPECT_EQ(run.row(11), padded(""));
}

// A memory console that creates "data.txt" when it delivers Right, a key the
// one-character field ignores (as if the file was made in another window
// while the prompt stood).
class CreatingConsole final : public platform::ConsoleBackend {
 public:
  MemoryConsole inner;
  int rows() const override { return inner.rows(); }
  int cols() const override { return inner.cols(); }
  void draw(int row, int col, const Cell* cells, int n) override { inner.draw(row, col, cells, n); }
  void place_cursor(int row, int col, bool visible) override { inner.place_cursor(row, col, visible); }
  void flush() override {}
  // Right is passed on only after the file is written, so the file exists before the field sees
  // the next key.
  platform::InputEvent read_input(int timeout_ms) override {
    platform::InputEvent e = inner.read_input(timeout_ms);
    if (e.code == keys::right) test::write_file("data.txt", "");
    return e;
  }
  bool input_ended() const override { return inner.input_ended(); }
  int take_break() override { return inner.take_break(); }
  void release() override {}
};

struct RoundCase {
  const char* name;
  const char* keys;  // ">" stands for Right, which creates the file
  bool expect_data;  // true: the check leads on; false: "n" ended it
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RetryRounds : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RetryRounds, FileMadeBeforeTheAnswerLeadsOn) {
  TempDir dir;
  auto c = std::make_unique<CreatingConsole>();
  CreatingConsole* console = c.get();
  RunContext ctx(std::move(c));
  for (char k : std::string(GetParam().keys)) {
    console->inner.push_key(k == '>' ? keys::right : static_cast<unsigned char>(k));
  }
  // The check looks for the file again after each Retry answer: in "y>y" the first y retries while
  // there is still no file, Right creates it, and the second y finds it. Blank and Enter lead on
  // the same way, while n or N ends the check with false even when the file exists.
  EXPECT_EQ(input_check(ctx), GetParam().expect_data);
  // Every scripted key must be used, so the rounds end exactly where each case says.
  EXPECT_EQ(console->inner.pending_input(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RetryRounds,
    ::testing::Values(RoundCase{"Yes", "y>y", true}, RoundCase{"Blank", "y> ", true},
                      RoundCase{"EnterKeepsPreviousAnswer", "y>\r", true},
                      RoundCase{"NoEvenWithTheFile", "y>n", false},
                      RoundCase{"CapitalNo", ">N", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolm
