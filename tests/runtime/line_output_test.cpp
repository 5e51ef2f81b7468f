/*
 * Checks that line_output ends the current line before writing its text, while line_output_no_end
 * writes in place. With the console switch off, both write nothing, but positioned output and
 * fields still reach the screen.
 */
#include "runtime/line_output.h"

#include <gtest/gtest.h>

#include "runtime/run_context.h"

namespace zolm {
namespace {

TEST(LineOutput, WritesLineEndThenText) {
  RunContext ctx;
  ctx.screen.set_cursor(3, 7);
  line_output(ctx, "abc");
  // From row 3, the line end moves to row 4, column 0, and the text is written there.
  EXPECT_EQ(ctx.screen.row_text(4).substr(0, 4), "abc ");
  line_output(ctx, "");
  // An empty text still ends the line: from row 4 the cursor goes to row 5, column 0.
  EXPECT_EQ(ctx.screen.cursor_row(), 5);
  EXPECT_EQ(ctx.screen.cursor_col(), 0);
  line_output_no_end(ctx, "d");
  EXPECT_EQ(ctx.screen.byte_at(5, 0), 'd');
}

TEST(LineOutput, ConsoleOffLeavesTheScreenButNotPositionedOutputOrFields) {
  RunContext ctx;
  ctx.settings.console = false;
  line_output(ctx, "hidden");
  line_output_no_end(ctx, "x");
  for (int r = 0; r < 25; ++r) EXPECT_EQ(ctx.screen.row_text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(ctx.screen.cursor_row(), 0);
  ctx.screen.positioned_output(12, 1, "Processing. Please wait.");
  EXPECT_EQ(ctx.screen.row_text(12).substr(1, 24), "Processing. Please wait.");
  ctx.variables.set("BYEAR", Value::of_text("1950"));
  ctx.screen.set_cursor(5, 5);
  add_field(ctx, "byear");
  EXPECT_EQ(ctx.screen.row_text(5).substr(5, 4), "1950");
}

}  // namespace
}  // namespace zolm
