/*
 * Tests read_modal, the modal editor over the fields that add_field collects in ctx->getlist. Each
 * field is bound by name to a text variable, drawn one column after its prompt and edited with
 * keys scripted on a MemoryConsole, and the edited texts are stored back into the variables.
 * FormRun lays out fields as the program does, and a parameterised table drives key scripts
 * against one or two fields and checks the stored texts. The other tests check field placement and
 * colour, the Ins indicator on row 0, where the cursor is shown and left, and how variable names
 * are matched.
 */
#include "runtime/input_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "platform/key_codes.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "support/console_run.h"

namespace zolm {
namespace {

using platform::MemoryConsole;

struct FormRun : test::ConsoleRun {
  using ConsoleRun::ConsoleRun;
  // Creates a field after a prompt at (row, col), as the program does.
  void field(int row, int col, const std::string& prompt, const std::string& name,
             const std::string& value) {
    // The variable must exist before add_field, since the field takes its starting text from it.
    ctx->variables.set(name, Value::of_text(value));
    ctx->screen.positioned_output(row, col, prompt);
    // positioned_output leaves the cursor just past the prompt, and one more column puts the field
    // after a blank: a 14-character prompt at column 10 ends at 23, leaving 24 blank and the field
    // at 25.
    ctx->screen.set_cursor(ctx->screen.cursor_row(), ctx->screen.cursor_col() + 1);
    add_field(*ctx, name);
  }
  // Reads a variable's stored text after the form.
  std::string var(const std::string& name) const { return ctx->variables.get(name).text; }
};

// Index 0 gives V1, index 1 gives V2, matching the order of FormCase::values.
std::string field_name(std::size_t i) {
  std::string name = "V";
  name += std::to_string(i + 1);
  return name;
}

struct FormCase {
  const char* name;
  std::vector<std::string> values;  // initial texts of the fields V1, V2, ...
  // Insert mode when the form starts.
  bool insert;
  std::vector<int> keys;            // must end the form
  // Texts expected in V1, V2, ... after the form.
  std::vector<std::string> expected;
};
// Lets gtest print a failing case by its name.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class InputFormKeys : public ::testing::TestWithParam<FormCase> {};

TEST_P(InputFormKeys, StoresTheEditedTexts) {
  const FormCase& c = GetParam();
  FormRun run;
  run.ctx->insert_mode = c.insert;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    // Fields go on rows 10, 11, ... at column 10, so after the six-character prompt and its blank
    // each field starts at column 17.
    run.field(10 + static_cast<int>(i), 10, "Prompt", field_name(i), c.values[i]);
  }
  // All keys are queued before the form starts, and the form reads them in order.
  for (int k : c.keys) run.console->push_key(k);
  read_modal(*run.ctx);
  EXPECT_EQ(run.console->pending_input(), 0u) << "keys left over: the form ended early";
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(run.var(field_name(i)), c.expected[i]) << "field " << i + 1;
  }
}

constexpr int kEnter = keys::enter;
constexpr int kEsc = keys::esc;

// Typing past the last position leaves the field, and leaving the last field ends the form without
// Enter. Overwrite replaces ('9' on 2026 gives 9026), while insert shifts right and drops the last
// character (9202). Del and Backspace pull the rest left and pad a blank (026 ). Esc gives back
// the text the field had on entry, which after a stored visit is the stored text. The lambda makes
// each case's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, InputFormKeys,
    ::testing::Values(
        // The retry prompt: one field of one character.
        FormCase{"FirstKeyIsTheWholeAnswer", {" "}, false, {'n'}, {"n"}},
        FormCase{"EnterKeepsTheBlank", {" "}, false, {kEnter}, {" "}},
        FormCase{"EscKeepsThePreviousAnswer", {"y"}, false, {kEsc}, {"y"}},
        FormCase{"UpDownTabShiftTabReenterTheField", {" "}, false,
                 {keys::up, keys::down, keys::tab, keys::shift_tab, 'N'}, {"N"}},
        FormCase{"CtrlCIsPgDnAndEndsTheForm", {" "}, false, {3}, {" "}},
        // Editing a four-character field.
        FormCase{"DelAtFirstPosition", {"2026"}, false, {keys::del, kEnter}, {"026 "}},
        FormCase{"CtrlGIsDel", {"2026"}, false, {'G' - 64, kEnter}, {"026 "}},
        FormCase{"BackspaceAtFirstPositionDoesNothing", {"2026"}, false, {keys::backspace, kEnter}, {"2026"}},
        FormCase{"BackspaceDeletesLeft", {"2026"}, false, {keys::right, keys::backspace, kEnter}, {"026 "}},
        FormCase{"OverwriteTyping", {"2026"}, false, {'9', kEnter}, {"9026"}},
        FormCase{"InsertTyping", {"2026"}, true, {'9', kEnter}, {"9202"}},
        FormCase{"InsKeySwitchesInsertModeOn", {"2026"}, false, {keys::ins, '9', kEnter}, {"9202"}},
        FormCase{"InsertTypingAtTheEnd", {"2026"}, true, {keys::end, '1'}, {"2021"}},
        FormCase{"FourDigitsFillAndLeave", {"0000"}, false, {'1', '9', '5', '0'}, {"1950"}},
        FormCase{"CtrlYBlanksToTheEnd", {"2026"}, false, {25, kEnter}, {"    "}},
        FormCase{"CtrlYFromThePosition", {"2026"}, false, {keys::right, keys::right, 25, kEnter}, {"20  "}},
        FormCase{"RightStopsAtTheLastPosition", {"2026"}, false,
                 {keys::right, keys::right, keys::right, keys::right, keys::right, 'x'}, {"202x"}},
        FormCase{"LeftStopsAtTheFirstPosition", {"2026"}, false, {keys::left, 'x', kEnter}, {"x026"}},
        FormCase{"CtrlSIsLeftCtrlDIsRight", {"2026"}, false, {'D' - 64, 'D' - 64, 'S' - 64, 'x', kEnter}, {"2x26"}},
        FormCase{"HomeGoesToTheFirstPosition", {"2026"}, false, {keys::right, keys::right, keys::home, 'x', kEnter}, {"x026"}},
        FormCase{"EndGoesPastTheText", {"ab  "}, false, {keys::end, 'c', 'd'}, {"abcd"}},
        FormCase{"EndTwiceGoesToTheLastPosition", {"ab  "}, false, {keys::end, keys::end, 'z'}, {"ab z"}},
        FormCase{"EndOnAFullField", {"abcd"}, false, {keys::end, 'x'}, {"abcx"}},
        FormCase{"EndOnABlankField", {"    "}, false, {keys::end, 'x'}, {"   x"}},
        FormCase{"EscUndoesTyping", {"2026"}, false, {'9', '9', kEsc}, {"2026"}},
        FormCase{"CtrlUUndoesAndTheFieldStays", {"2026"}, false, {'9', keys::ctrl_u, '8', kEnter}, {"8026"}},
        FormCase{"PgUpWrites", {"2026"}, false, {'7', keys::pg_up}, {"7026"}},
        FormCase{"CtrlWWrites", {"2026"}, false, {'7', keys::ctrl_w}, {"7026"}},
        FormCase{"CtrlHomeReentersTheFirstField", {"2026"}, false, {'7', keys::ctrl_home, kEnter}, {"7026"}},
        FormCase{"ReenteredFieldUndoesToTheStoredText", {"2026"}, false, {'7', keys::up, '8', kEsc}, {"7026"}},
        FormCase{"F1StoresAtOnce", {"2026"}, false, {'7', keys::f1, '8', kEsc}, {"2026"}},
        FormCase{"OtherKeysAreIgnored", {"2026"}, false, {keys::f2, keys::ctrl_up, keys::alt_letter('x'), 0x1F, kEnter}, {"2026"}},
        FormCase{"CharacterAbove127", {"2026"}, false, {0x81, kEnter}, {"\x81" "026"}},
        // Word moves and deletions on "ab cd ef".
        FormCase{"WordRight", {"ab cd ef"}, false, {keys::ctrl_right, 'X', kEnter}, {"ab Xd ef"}},
        FormCase{"WordRightTwice", {"ab cd ef"}, false, {keys::ctrl_right, keys::ctrl_right, 'X', kEnter}, {"ab cd Xf"}},
        FormCase{"WordRightWithoutBlankGoesToTheEnd", {"ab cd ef"}, false,
                 {keys::ctrl_right, keys::ctrl_right, keys::ctrl_right, 'X'}, {"ab cd eX"}},
        FormCase{"WordLeftFromInsideAWordGoesToTheWordBefore", {"ab cd ef"}, false,
                 {keys::end, keys::ctrl_left, 'X', kEnter}, {"ab Xd ef"}},
        FormCase{"WordLeftRunsOffToTheStart", {"ab cd ef"}, false,
                 {keys::ctrl_right, keys::ctrl_left, 'X', kEnter}, {"Xb cd ef"}},
        FormCase{"DeleteWordRightAtTheStart", {"ab cd ef"}, false, {keys::ctrl_t, kEnter}, {"cd ef   "}},
        FormCase{"DeleteWordRightInTheMiddle", {"ab cd ef"}, false, {keys::ctrl_right, keys::ctrl_t, kEnter}, {"ab ef   "}},
        FormCase{"DeleteWordLeftAtAWordStart", {"ab cd ef"}, false,
                 {keys::right, keys::right, keys::right, keys::ctrl_backspace, kEnter}, {"cd ef   "}},
        FormCase{"DeleteWordLeftInsideAWord", {"ab cd ef"}, false,
                 {keys::right, keys::right, keys::right, keys::right, keys::ctrl_backspace, kEnter}, {"ab ef   "}},
        // The year window: two fields of four characters.
        FormCase{"TypingMovesOnAndEnds", {"0000", "2026"}, false, {'1', '9', '5', '0', '2', '0', '0', '0'}, {"1950", "2000"}},
        FormCase{"PartialTypingKeepsTheRest", {"0000", "2026"}, false, {'1', '9', kEnter, kEnter}, {"1900", "2026"}},
        FormCase{"EscInTheSecondKeepsTheFirst", {"0000", "2026"}, false, {'1', '9', kEnter, '1', kEsc}, {"1900", "2026"}},
        FormCase{"UpOnTheFirstStaysThere", {"0000", "2026"}, false, {keys::up, '1', kEnter, kEnter}, {"1000", "2026"}},
        FormCase{"DownOnTheLastStaysThere", {"0000", "2026"}, false, {keys::down, keys::down, '5', kEnter}, {"0000", "5026"}},
        FormCase{"UpFromTheSecondGoesBack", {"0000", "2026"}, false, {kEnter, keys::up, '3', kEnter, kEnter}, {"3000", "2026"}},
        FormCase{"CtrlHomeGoesToTheFirst", {"0000", "2026"}, false, {kEnter, keys::ctrl_home, '7', keys::pg_dn}, {"7000", "2026"}},
        FormCase{"PgDnInTheFirstEndsTheForm", {"0000", "2026"}, false, {'3', keys::pg_dn}, {"3000", "2026"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt fills columns 10 to 23, the blank at 24 keeps the standard colour and the
// one-character field at 25 takes the field colour; drawing it leaves the cursor at 26.
TEST(InputForm, FieldIsDrawnAfterThePromptWithOneColumnBetween) {
  FormRun run;
  run.field(11, 10, " Retry? (Y/N) ", "v1", " ");
  ASSERT_EQ(run.ctx->getlist.fields.size(), 1u);
  EXPECT_EQ(run.ctx->getlist.fields[0].row, 11);
  EXPECT_EQ(run.ctx->getlist.fields[0].col, 25);
  EXPECT_EQ(run.ctx->screen.attribute_at(11, 24), kStandardColour);
  EXPECT_EQ(run.ctx->screen.cell(11, 25), (Cell{' ', kFieldColour}));
  EXPECT_EQ(run.ctx->screen.cursor_col(), 26);
}

// Ins turns insert mode on, so row 0 shows Ins at columns 60 to 62 between the # markers. '1' in
// insert mode shifts 0000 to 1000, and PgDn in the first field ends the form. From fills 10 to 13,
// so the field is at 15 to 18.
TEST(InputForm, IndicatorCursorAndFinalScreen) {
  FormRun run;
  run.field(10, 10, "From", "byear", "0000");
  run.field(11, 10, "To", "eyear", "2026");
  run.ctx->screen.write_text(0, 58, "#######", kStandardColour);
  run.console->push_key(keys::ins);
  run.console->push_key('1');
  run.console->push_key(keys::pg_dn);
  read_modal(*run.ctx);
  EXPECT_EQ(run.ctx->screen.row_text(0).substr(58, 7), "##Ins##");
  EXPECT_TRUE(run.ctx->insert_mode);  // it outlives the form
  EXPECT_EQ(run.ctx->screen.row_text(10).substr(15, 4), "1000");
  EXPECT_EQ(run.ctx->screen.attribute_at(10, 15), kFieldColour);
  EXPECT_EQ(run.ctx->screen.attribute_at(10, 18), kFieldColour);
  // The form leaves the cursor at column 0 of row 23, as the 300-row screen below leaves it at row
  // 298.
  EXPECT_EQ(run.ctx->screen.cursor_row(), 23);
  EXPECT_EQ(run.ctx->screen.cursor_col(), 0);
  EXPECT_EQ(run.ctx->getlist.fields.size(), 2u);  // the caller empties it
}

TEST(InputForm, IndicatorIsBlankBeforeTheFirstKeyAndCursorOnTheField) {
  FormRun run;
  run.ctx->screen.write_text(0, 58, "#######", kStandardColour);
  // Year fills columns 0 to 3 and the blank is at 4, so the field starts at column 5.
  run.field(5, 0, "Year", "byear", "2026");
  // No keys: the waiting form is cancelled as by a closed console.
  ::testing::internal::CaptureStderr();
  // With no keys the console reports the end of the input, which cancels the form; its trace on
  // standard error is captured and dropped.
  EXPECT_THROW(read_modal(*run.ctx), RunStop);
  ::testing::internal::GetCapturedStderr();
  // Insert mode is off, so the indicator is three blanks.
  EXPECT_EQ(run.ctx->screen.row_text(0).substr(58, 7), "##   ##");
  EXPECT_EQ(run.console->shown_cursor_row(), 5);
  EXPECT_EQ(run.console->shown_cursor_col(), 5);
  EXPECT_TRUE(run.console->shown_cursor_visible());
}

TEST(InputForm, CursorFollowsTheEditPosition) {
  FormRun run;
  run.field(5, 0, "Year", "byear", "2026");
  run.console->push_key(keys::right);
  run.console->push_key(keys::right);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(read_modal(*run.ctx), RunStop);
  ::testing::internal::GetCapturedStderr();
  // Two Right moves from the field start at column 5 show the cursor at column 7.
  EXPECT_EQ(run.console->shown_cursor_col(), 7);
}

TEST(InputForm, TallScreenLeavesTheCursorAtRow298) {
  FormRun run(300, 80);
  run.field(11, 10, " Retry? (Y/N) ", "v1", " ");
  run.console->push_key(kEnter);
  read_modal(*run.ctx);
  // The final cursor row is the screen's row count minus 2: 298 here, and 23 on the 25-row screens
  // above.
  EXPECT_EQ(run.ctx->screen.cursor_row(), 298);
  EXPECT_EQ(run.ctx->screen.cursor_col(), 0);
}

TEST(InputForm, EmptyListOnlyMovesTheCursor) {
  FormRun run;
  // With no fields no key is read and the indicator row stays blank.
  read_modal(*run.ctx);
  EXPECT_EQ(run.ctx->screen.cursor_row(), 23);
  EXPECT_EQ(run.ctx->screen.row_text(0), std::string(80, ' '));
}

TEST(InputForm, VariableNamesMatchWithoutCase) {
  FormRun run;
  run.ctx->variables.set("V1", Value::of_text("a"));
  run.ctx->screen.set_cursor(1, 1);
  // Added as v1 though the variable was set as V1.
  add_field(*run.ctx, "v1");
  run.console->push_key('b');
  read_modal(*run.ctx);
  EXPECT_EQ(run.var("v1"), "b");
  // Storing did not create a second variable named v1.
  EXPECT_EQ(run.ctx->variables.size(), 1u);
}

}  // namespace
}  // namespace zolm
