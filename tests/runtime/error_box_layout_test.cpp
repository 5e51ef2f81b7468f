#include "runtime/error_box_layout.h"

#include <gtest/gtest.h>

namespace zolm {
namespace {

struct LayoutCase {
  const char* name;
  std::string text;
  std::vector<std::string> buttons;
  int rows, columns;
  int top, left, bottom, right, inner_width;
  std::vector<std::string> lines;
  std::vector<int> line_columns;
  int button_row;
  std::vector<int> button_columns;
};

TEST(ErrorBoxLayout, TableOfCases) {
  const std::vector<std::string> qd{"Quit", "Default"};
  const std::vector<std::string> qrd{"Quit", "Retry", "Default"};
  const std::string msg46 = "Error DBFNTX/1011  Write error: abcdefghij.dbt";
  ASSERT_EQ(msg46.size(), 46u);
  const LayoutCase cases[] = {
      // One line of 46 characters on 25 x 80: inner width 46 + 4.
      {"example", msg46, qd, 25, 80, 10, 13, 14, 66, 50, {msg46}, {17}, 13, {31, 39}},
      // Two lines (the DOS line) on 25 x 80: no growth by 4 for several lines.
      {"dos line",
       "Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
       qrd, 25, 80, 9, 18, 14, 60, 39,
       {"Error DBFNTX/1001  Open error: core.dbf", "(DOS Error 2)"}, {20, 33}, 13, {26, 34, 43}},
      // Growth by 4 stops at three quarters of the room (57 on 80 columns).
      {"growth capped", std::string(55, 'x'), {"Quit"}, 25, 80, 10, 9, 14, 69, 57,
       {std::string(55, 'x')}, {12}, 13, {36}},
      // The buttons are wider than the text.
      {"buttons wider", "Hi", qrd, 25, 80, 10, 24, 14, 55, 28, {"Hi"}, {39}, 13, {27, 35, 44}},
      // Wrapping on 30 columns (soft width 19, hard width 26): the soft break
      // is the last blank within the soft width; the buttons are capped at 26.
      {"narrow wrap",
       "Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
       qrd, 25, 30, 8, 0, 15, 29, 26,
       {"Error DBFNTX/1001 ", "Open error:", "core.dbf", "(DOS Error 2)"},
       {6, 10, 11, 9}, 14, {3, 11, 20}},
      // No blank at all: lines are cut hard at the widest line (26).
      {"hard cut", std::string(60, 'y'), {"Quit"}, 25, 30, 9, 0, 15, 29, 26,
       {std::string(26, 'y'), std::string(26, 'y'), std::string(8, 'y')}, {2, 2, 11}, 14, {12}},
      // A blank beyond the soft width becomes the hard break point.
      {"hard break", std::string(22, 'a') + " " + std::string(10, 'b'), {"Quit"}, 25, 30,
       9, 2, 14, 27, 22, {std::string(22, 'a'), std::string(10, 'b')}, {4, 10}, 13, {12}},
      // ";" breaks lines like a line break.
      {"semicolon", "one;two", {"Quit"}, 25, 80, 9, 34, 14, 45, 8, {"one", "two"}, {39, 39},
       13, {37}},
      // More lines than the screen holds: only the first rows - 4 are shown.
      {"short screen", "a;b;c;d;e", {"Quit"}, 6, 80, 0, 34, 5, 45, 8, {"a", "b"}, {40, 40}, 4,
       {37}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorBoxLayout box = layout_error_box(c.text, c.buttons, c.rows, c.columns);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.bottom, c.bottom);
    EXPECT_EQ(box.right, c.right);
    EXPECT_EQ(box.inner_width, c.inner_width);
    EXPECT_EQ(box.lines, c.lines);
    EXPECT_EQ(box.line_columns, c.line_columns);
    EXPECT_EQ(box.button_row, c.button_row);
    EXPECT_EQ(box.button_columns, c.button_columns);
  }
}

TEST(ErrorBoxLayout, TinyScreensAreClampedAndFinish) {
  struct Case { int rows, columns; };
  const Case cases[] = {{4, 4}, {3, 2}, {1, 1}, {2, 80}, {25, 3}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    ErrorBoxLayout box =
        layout_error_box("Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
                         {"Quit", "Retry", "Default"}, c.rows, c.columns);
    EXPECT_GE(box.lines.size(), 1u);
    EXPECT_GE(box.top, 0);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.inner_width, 1);
    for (const auto& line : box.lines) EXPECT_LE(static_cast<int>(line.size()), box.inner_width);
  }
}

// The break points at their limits on 30 columns (soft width 19, widest 26).
// A blank counts by the characters before it: one after 19 characters is
// still a soft break point, one after 26 still a hard one.
TEST(ErrorBoxWrap, BreakPointsAtTheirLimitsAndClearedAfterEachLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string a19(19, 'a'), a26(26, 'a'), a27(27, 'a');
  const Case cases[] = {
      {"blank after 19: soft", a19 + " bbb", {a19, "bbb"}},
      {"blank after 20: hard, line up to 26", std::string(20, 'a') + " bbb",
       {std::string(20, 'a') + " bbb"}},
      {"blank after 20, line too long: hard", std::string(20, 'a') + " " + std::string(10, 'b'),
       {std::string(20, 'a'), std::string(10, 'b')}},
      {"blank after 26: hard", a26 + " bb", {a26, "bb"}},
      {"blank after 27: cut before the 27th", a27 + " b", {a26, "a b"}},
      {"first hard point wins", std::string(21, 'a') + " bb cc", {std::string(21, 'a'), "bb cc"}},
      {"last soft point wins", "aa bb cc " + std::string(15, 'd'),
       {"aa bb cc", std::string(15, 'd')}},
      // The soft point of the first line does not carry over to the second.
      {"points cleared", std::string(10, 'x') + " " + std::string(30, 'y'),
       {std::string(10, 'x'), std::string(26, 'y'), "yyyy"}},
      {"dropped blank only", "a  " + std::string(20, 'b'), {"a ", std::string(20, 'b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap_error_text(c.text, 30), c.lines);
  }
}

}  // namespace
}  // namespace zolm
