/*
 * Tests run_error_box, which draws a framed text with a row of buttons on a MemoryBoxConsole,
 * reads scripted keys and mouse events, and returns the index of the chosen button. The console
 * keeps a snapshot of its cells in seen each time the box waits for input, and cells() gives the
 * screen as it is now. With these the tests check the choice made by keys and clicks, the frame
 * and colours drawn between keys, the redraw after Esc, the screen and cursor left after a choice,
 * the box left standing when RunStop unwinds, and screens too small for the full box.
 */
#include "runtime/error_box.h"

#include <gtest/gtest.h>

#include "support/memory_box_console.h"

namespace zolm {
namespace {

using test::MemoryBoxConsole;
using test::ScriptedInput;

// The text is 46 characters long, which on 25 x 80 gives a frame from row 10 to 14 and from column
// 13 to 66, with the text starting at column 17.
const std::string kMessage46 = "Error DBFNTX/1011  Write error: abcdefghij.dbt";

// The screen index is row * 80 + column, so this helper fits only 80-column consoles.
BoxCell at(const std::vector<BoxCell>& screen, int row, int column) {
  return MemoryBoxConsole::at(screen, 80, row, column);
}

TEST(ErrorBox, KeysChooseButtons) {
  const std::vector<std::string> qrd{"Quit", "Retry", "Default"};
  // Button row 13; "Quit" text at 28-31, "Retry" at 36-40, "Default" at 45-51
  // for a one-line text "Hi" on 25 x 80 (buttons start at 27, 35, 44).
  struct Case {
    const char* name;
    std::vector<std::string> buttons;
    std::vector<ScriptedInput> keys;
    int chosen;
  };
  const std::vector<std::string> quit_only{"Quit"};
  // Events with three values are mouse events at a row and column. A click chooses a button only
  // on its text: column 35 is the blank before "Retry" and 32 the blank after "Quit", so Enter
  // then takes the first button. Letters that name no button, such as 'r' and 'd' in the Quit-only
  // case, are ignored.
  const Case cases[] = {
      {"enter on first", qrd, {{13}}, 0},
      {"space on first", qrd, {{32}}, 0},
      {"tab then enter", qrd, {{9}, {13}}, 1},
      {"right twice then space", qrd, {{4}, {4}, {32}}, 2},
      {"right wraps to first", qrd, {{4}, {4}, {4}, {13}}, 0},
      {"left wraps to last", qrd, {{19}, {13}}, 2},
      {"shift tab twice", qrd, {{271}, {271}, {13}}, 1},
      {"letter r", qrd, {{'r'}}, 1},
      {"letter D", qrd, {{'D'}}, 2},
      {"letter q", qrd, {{'q'}}, 0},
      {"unknown letters ignored", qrd, {{'x'}, {'1'}, {'d'}}, 2},
      {"ctrl+c and function keys ignored", qrd, {{3}, {28}, {-9}, {13}}, 0},
      {"esc starts over with the first button", qrd, {{9}, {9}, {27}, {13}}, 0},
      {"click on Retry's text", qrd, {{1002, 13, 36}}, 1},
      {"click on Default's last letter", qrd, {{1002, 13, 51}}, 2},
      {"click on the blank before Retry", qrd, {{1002, 13, 35}, {13}}, 0},
      {"click on the blank after Quit", qrd, {{1002, 13, 32}, {13}}, 0},
      {"click on another row", qrd, {{1002, 12, 36}, {13}}, 0},
      {"release and right click do nothing", qrd, {{1003, 13, 36}, {1004, 13, 36}, {13}}, 0},
      {"move then enter", qrd, {{1001, 13, 36}, {13}}, 0},
      {"quit only: r ignored, q chooses", quit_only, {{'r'}, {'d'}, {'Q'}}, 0},
      {"quit only: tab stays", quit_only, {{9}, {13}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBoxConsole console(25, 80);
    console.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(run_error_box(console, "Hi", c.buttons), c.chosen);
    // Each case's script is used up, so the ignored events were read and the box stopped exactly
    // at the choosing one.
    EXPECT_TRUE(console.keys.empty());
  }
}

TEST(ErrorBox, DrawsFrameTextAndButtonsInTheirColours) {
  MemoryBoxConsole console(25, 80);
  console.keys = {{9}, {13}};
  ASSERT_EQ(run_error_box(console, kMessage46, {"Quit", "Default"}), 1);
  ASSERT_EQ(console.seen.size(), 2u);
  const auto& first = console.seen[0];
  // Frame: rows 10 to 14, columns 13 to 66.
  struct Cell { int row, column; unsigned char ch, attr; };
  // The current button "Quit" is drawn in 0x1F from column 31 to 36, its text with one blank on
  // each side; "Default" stays in the box colour 0x4F. Cells outside the frame keep the console's
  // starting fill of 'a' + (row * 80 + column) % 26 in 0x07.
  const Cell cells[] = {
      {10, 13, 0xDA, 0x4F}, {10, 14, 0xC4, 0x4F}, {10, 65, 0xC4, 0x4F}, {10, 66, 0xBF, 0x4F},
      {11, 13, 0xB3, 0x4F}, {12, 66, 0xB3, 0x4F}, {14, 13, 0xC0, 0x4F}, {14, 40, 0xC4, 0x4F},
      {14, 66, 0xD9, 0x4F}, {11, 14, ' ', 0x4F},  {11, 16, ' ', 0x4F},  {11, 17, 'E', 0x4F},
      {11, 62, 't', 0x4F},  {11, 63, ' ', 0x4F},  {12, 40, ' ', 0x4F},  {13, 30, ' ', 0x4F},
      {13, 31, ' ', 0x1F},  {13, 32, 'Q', 0x1F},  {13, 35, 't', 0x1F},  {13, 36, ' ', 0x1F},
      {13, 37, ' ', 0x4F},  {13, 38, ' ', 0x4F},  {13, 39, ' ', 0x4F},  {13, 40, 'D', 0x4F},
      {13, 46, 't', 0x4F},  {13, 47, ' ', 0x4F},  {13, 48, ' ', 0x4F},
      // Outside the box nothing changes.
      {9, 13, static_cast<unsigned char>('a' + (9 * 80 + 13) % 26), 0x07},
      {12, 12, static_cast<unsigned char>('a' + (12 * 80 + 12) % 26), 0x07},
      {15, 66, static_cast<unsigned char>('a' + (15 * 80 + 66) % 26), 0x07},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(at(first, c.row, c.column), (BoxCell{c.ch, c.attr}));
  }
  for (int col = 0; col < 46; ++col) {
    EXPECT_EQ(at(first, 11, 17 + col).ch, static_cast<unsigned char>(kMessage46[col]));
  }
  // After Tab the second button is current and the first is not.
  const auto& second = console.seen[1];
  // After Tab the two colours change places: "Quit" goes to the box colour and "Default" from
  // column 39 to 47 gets 0x1F.
  EXPECT_EQ(at(second, 13, 31).attr, 0x4F);
  EXPECT_EQ(at(second, 13, 32), (BoxCell{'Q', 0x4F}));
  EXPECT_EQ(at(second, 13, 39).attr, 0x1F);
  EXPECT_EQ(at(second, 13, 40), (BoxCell{'D', 0x1F}));
  EXPECT_EQ(at(second, 13, 47).attr, 0x1F);
  EXPECT_EQ(at(second, 13, 48).attr, 0x4F);
}

TEST(ErrorBox, EscRedrawsFromScratch) {
  MemoryBoxConsole console(25, 80);
  console.keys = {{9}, {27}, {13}};
  ASSERT_EQ(run_error_box(console, kMessage46, {"Quit", "Default"}), 0);
  ASSERT_EQ(console.seen.size(), 3u);
  // After Esc the screen shown for the third key equals the first, with the first button current
  // again.
  EXPECT_EQ(console.seen[2], console.seen[0]);
}

TEST(ErrorBox, RestoresCellsAndCursor) {
  MemoryBoxConsole console(25, 80);
  const auto before = console.cells();
  // Esc starts over, then 'd' chooses Default (index 1). The cells must then equal the screen from
  // before the box.
  console.keys = {{27}, {'d'}};
  ASSERT_EQ(run_error_box(console, kMessage46, {"Quit", "Default"}), 1);
  EXPECT_EQ(console.cells(), before);
  EXPECT_EQ(console.cursor_row, 3);
  EXPECT_EQ(console.cursor_column, 7);
  EXPECT_TRUE(console.cursor_visible);
}

// A cancel ends the run where it stands: the stop writes nothing more to the
// screen, so the box (with the button last made current) stays as it was.
TEST(ErrorBox, LeavesTheBoxStandingWhenACancelUnwindsIt) {
  MemoryBoxConsole console(25, 80);
  console.keys = {{9}};  // then the script ends: the fake console throws RunStop
  // After Tab the script runs out and the console throws RunStop out of run_error_box.
  EXPECT_THROW(run_error_box(console, kMessage46, {"Quit", "Default"}), RunStop);
  ASSERT_EQ(console.seen.size(), 2u);
  EXPECT_EQ(console.cells(), console.seen[1]);
  // The frame's corner is still on the screen, named by the same constants as 0xDA and 0x4F in the
  // drawing test.
  EXPECT_EQ(at(console.cells(), 10, 13), (BoxCell{kFrameTopLeft, kBoxColour}));
  // The cursor stays hidden because the unwind skips the restore.
  EXPECT_FALSE(console.cursor_visible);
}

TEST(ErrorBox, TinyScreensStillDrawAndAnswer) {
  struct Case { int rows, columns; };
  const Case cases[] = {{4, 4}, {3, 2}, {1, 1}, {2, 80}, {25, 3}, {5, 5}, {25, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    MemoryBoxConsole console(c.rows, c.columns);
    const auto before = console.cells();
    // Tab, then 'x' (ignored), then 'd': each screen size must still end with Default, index 2.
    console.keys = {{9}, {'x'}, {'d'}};
    EXPECT_EQ(run_error_box(console, "Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
                            {"Quit", "Retry", "Default"}),
              2);
    EXPECT_EQ(console.cells(), before);
    // Something of the box was drawn on the screen.
    ASSERT_FALSE(console.seen.empty());
    // The first snapshot differs from the starting screen, so the box drew something even on a 1 x
    // 1 screen.
    EXPECT_NE(console.seen[0], before);
  }
}

}  // namespace
}  // namespace zolm
