/*
 * Exercises Screen over an in-memory console of a given size: line output with its line end,
 * wrapping and scrolling, positioned output cut at the edges, clearing, and saving and restoring a
 * rectangle. Each change to the screen's grid also shows at once on the console, which the tests
 * read back through shown().
 */
#include "runtime/screen.h"

#include <gtest/gtest.h>

#include "platform/memory_console.h"

namespace zolm {
namespace {

using platform::MemoryConsole;

// The console is declared first, so it is built before the screen that is given it.
struct ScreenFixture {
  explicit ScreenFixture(int rows = 25, int cols = 80) : console(rows, cols), screen(console) {}
  MemoryConsole console;
  Screen screen;
};

TEST(Screen, LineOutputWritesAfterTheLineEnd) {
  ScreenFixture f;
  f.screen.line_output("\r\nabc");
  EXPECT_EQ(f.screen.row_text(1).substr(0, 4), "abc ");
  EXPECT_EQ(f.screen.cursor_row(), 1);
  EXPECT_EQ(f.screen.cursor_col(), 3);
  EXPECT_EQ(f.screen.attribute_at(1, 0), kStandardColour);
  // What the console shows follows at once.
  EXPECT_EQ(f.console.shown(1, 2).byte, 'c');
  EXPECT_EQ(f.console.shown_cursor_row(), 1);
  EXPECT_EQ(f.console.shown_cursor_col(), 3);
}

TEST(Screen, TextAsWideAsTheScreenWrapsAndLeavesAnEmptyRow) {
  ScreenFixture f;
  std::string full(80, 'x');
  f.screen.line_output("\r\n" + full);
  EXPECT_EQ(f.screen.row_text(1), full);
  EXPECT_EQ(f.screen.cursor_row(), 2);
  EXPECT_EQ(f.screen.cursor_col(), 0);
  // Eighty characters fill row 1 exactly and move the cursor to row 2, column 0, so the next line
  // end goes on to row 3 and leaves row 2 blank.
  f.screen.line_output("\r\nnext");
  EXPECT_EQ(f.screen.row_text(2), std::string(80, ' '));
  EXPECT_EQ(f.screen.row_text(3).substr(0, 4), "next");
}

TEST(Screen, LongerTextWrapsOntoTheNextRow) {
  ScreenFixture f;
  // Of 82 characters, 80 fill row 1 and the last two wrap onto row 2, leaving the cursor at column
  // 2.
  f.screen.line_output("\r\n" + std::string(80, 'a') + "bc");
  EXPECT_EQ(f.screen.row_text(2).substr(0, 3), "bc ");
  EXPECT_EQ(f.screen.cursor_row(), 2);
  EXPECT_EQ(f.screen.cursor_col(), 2);
}

TEST(Screen, LineOutputOnTheLastRowScrollsByOne) {
  ScreenFixture f;
  f.screen.positioned_output(0, 0, "top");
  f.screen.positioned_output(1, 0, "second");
  f.screen.set_cursor(24, 5);
  // From row 24, the last, the line end scrolls every row up by one, so "top" is lost and "second"
  // moves to row 0.
  f.screen.line_output("\r\nbottom");
  EXPECT_EQ(f.screen.row_text(0).substr(0, 6), "second");
  EXPECT_EQ(f.screen.row_text(24).substr(0, 7), "bottom ");
  EXPECT_EQ(f.screen.cursor_row(), 24);
  EXPECT_EQ(f.screen.cursor_col(), 6);
  EXPECT_EQ(f.console.shown(24, 0).byte, 'b');
  EXPECT_EQ(f.console.shown(0, 0).byte, 's');
}

TEST(Screen, FillingTheLastRowScrollsAtOnce) {
  ScreenFixture f(3, 4);
  f.screen.set_cursor(2, 0);
  // On a 3 by 4 screen, four characters fill the last row and it scrolls at once: the text moves
  // to row 1 and the cursor to row 2, column 0.
  f.screen.line_output("abcd");
  EXPECT_EQ(f.screen.row_text(1), "abcd");
  EXPECT_EQ(f.screen.row_text(2), "    ");
  EXPECT_EQ(f.screen.cursor_row(), 2);
  EXPECT_EQ(f.screen.cursor_col(), 0);
}

TEST(Screen, LineOutputFromACursorPastTheEdgeStartsAtTheLastColumn) {
  ScreenFixture f;
  f.screen.positioned_output(3, 75, "0123456789");  // cursor column 85
  EXPECT_EQ(f.screen.cursor_col(), 85);
  // From column 85, the text lands in column 79 and the cursor then wraps to row 4.
  f.screen.line_output("Z");
  EXPECT_EQ(f.screen.byte_at(3, 79), 'Z');
  EXPECT_EQ(f.screen.cursor_row(), 4);
  EXPECT_EQ(f.screen.cursor_col(), 0);
}

TEST(Screen, PositionedOutputIsCutAtTheEdgeAndTheCursorGoesPastIt) {
  ScreenFixture f;
  f.screen.positioned_output(5, 76, "abcdefg");
  EXPECT_EQ(f.screen.row_text(5).substr(76), "abcd");
  EXPECT_EQ(f.screen.row_text(6), std::string(80, ' '));
  EXPECT_EQ(f.screen.cursor_row(), 5);
  EXPECT_EQ(f.screen.cursor_col(), 83);
  // The console hides the cursor while it lies outside the grid.
  EXPECT_FALSE(f.console.shown_cursor_visible());
  f.screen.set_cursor(5, 79);
  EXPECT_TRUE(f.console.shown_cursor_visible());
}

TEST(Screen, PositionedOutputOutsideTheGridWritesNothing) {
  ScreenFixture f;
  // Rows 25 and -1 lie outside the grid; from column -2 only the third character, at column 0,
  // lands, and the cursor ends at column 1.
  f.screen.positioned_output(25, 0, "gone");
  f.screen.positioned_output(-1, 0, "gone");
  f.screen.positioned_output(2, -2, "abc");
  for (int r = 0; r < 25; ++r) {
    std::string expected(80, ' ');
    if (r == 2) expected[0] = 'c';
    EXPECT_EQ(f.screen.row_text(r), expected) << r;
  }
  EXPECT_EQ(f.screen.cursor_col(), 1);
}

TEST(Screen, ClearBlanksEveryCellAndHomesTheCursor) {
  ScreenFixture f;
  f.screen.write_text(3, 3, "xy", kFieldColour);
  f.screen.set_cursor(7, 7);
  f.screen.clear();
  EXPECT_EQ(f.screen.cell(3, 3), (Cell{' ', kStandardColour}));
  EXPECT_EQ(f.console.shown(3, 4), (Cell{' ', kStandardColour}));
  EXPECT_EQ(f.screen.cursor_row(), 0);
  EXPECT_EQ(f.screen.cursor_col(), 0);
}

TEST(Screen, SavedRectangleComesBackCellForCell) {
  ScreenFixture f;
  f.screen.write_text(10, 10, "under", kStandardColour);
  f.screen.write_text(11, 10, "box", kFieldColour);
  SavedRect saved = f.screen.save_rect(10, 9, 12, 20);
  f.screen.write_text(10, 9, std::string(12, '#'), 0x4F);
  f.screen.write_text(11, 9, std::string(12, '#'), 0x4F);
  // Restoring brings back both the bytes and the attributes under the overwritten cells, and the
  // console shows them too.
  f.screen.restore_rect(saved);
  EXPECT_EQ(f.screen.row_text(10).substr(9, 12), " under      ");
  EXPECT_EQ(f.screen.attribute_at(11, 10), kFieldColour);
  EXPECT_EQ(f.screen.attribute_at(11, 13), kStandardColour);
  EXPECT_EQ(f.console.shown(10, 9).byte, ' ');
}

TEST(Screen, TallScreenKeepsItsRows) {
  // Rows are not capped at 25: a 300-row screen scrolls at its own last row, 299.
  ScreenFixture f(300, 80);
  EXPECT_EQ(f.screen.rows(), 300);
  f.screen.set_cursor(298, 0);
  f.screen.line_output("\r\nlast");
  EXPECT_EQ(f.screen.row_text(299).substr(0, 4), "last");
  f.screen.line_output("\r\nmore");
  EXPECT_EQ(f.screen.row_text(298).substr(0, 4), "last");
  EXPECT_EQ(f.screen.row_text(299).substr(0, 4), "more");
}

}  // namespace
}  // namespace zolm
