// MAIN from the help page into the processing steps, in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "import/import_fixture.h"
#include "platform/memory_console.h"
#include "run/main_routine.h"
#include "runtime/run_context.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

// A memory console that notes whether rows 12 and 13 ever showed the progress
// message at the same time, and whether row 14 showed it alone (pass 2).
class WatchingConsole final : public platform::ConsoleBackend {
 public:
  // The real screen store; this class forwards every call to it and only watches its rows after
  // each draw.
  platform::MemoryConsole inner;
  bool both_rows_shown = false;
  bool row_14_shown_alone = false;

  int rows() const override { return inner.rows(); }
  int cols() const override { return inner.cols(); }
  void draw(int row, int col, const platform::Cell* cells, int n) override {
    inner.draw(row, col, cells, n);
    // Checked after every draw, so a moment when both rows held the message is caught even if one
    // of them is cleared later.
    if (shows_message(12) && shows_message(13)) both_rows_shown = true;
    // Rows 12 and 13 must already be free of the message, so this turns true only once those rows
    // were cleared.
    if (shows_message(14) && !shows_message(12) && !shows_message(13)) row_14_shown_alone = true;
  }
  void place_cursor(int row, int col, bool visible) override { inner.place_cursor(row, col, visible); }
  void flush() override {}
  platform::InputEvent read_input(int timeout_ms) override { return inner.read_input(timeout_ms); }
  bool input_ended() const override { return inner.input_ended(); }
  int take_break() override { return inner.take_break(); }
  void release() override {}

 private:
  // Compares only the leading columns, byte by byte, against the message text; attributes and the
  // rest of the row are ignored.
  bool shows_message(int row) const {
    const std::string message = " Processing. Please wait.";
    for (int col = 0; col < static_cast<int>(message.size()); ++col) {
      if (inner.shown(row, col).byte != static_cast<unsigned char>(message[col])) return false;
    }
    return true;
  }
};

TEST(MainProcessing, ShowsTheProgressRowsAndFillsTheTables) {
  test::TempDir dir;
  test::write_file("data.txt",
                   "FN Export\nVR 1.0\nPT J\nAU Smith, J\nPY 2001\nTC 5\nER\n\nPT J\nPY 2002\nTI A\n   title\nER\n\nEF\n");
  // The raw pointer is kept before ownership moves into the run context, which keeps the console
  // alive for the rest of the test.
  auto c = std::make_unique<WatchingConsole>();
  WatchingConsole* console = c.get();
  console->inner.push_text(" \r\r");  // answers the help page and the year window
  RunContext ctx(std::move(c));
  main_routine(ctx);
  // Closes the open tables before a second set of services reads the files below.
  ctx.areas.close_all();  // as the stop does

  EXPECT_TRUE(console->both_rows_shown);
  EXPECT_TRUE(console->row_14_shown_alone);
  // The copy ends every line with CR LF, blank lines and the continuation line included.
  EXPECT_EQ(test::read_file("data2.txt"),
            "FN Export\r\nVR 1.0\r\nPT J\r\nAU Smith, J\r\nPY 2001\r\nTC 5\r\nER\r\n\r\nPT J\r\nPY 2002\r\n"
            "TI A\r\n   title\r\nER\r\n\r\nEF\r\n");
  test::TestServices check;
  const auto data = test::read_rows(check.services, "data.dbf");
  // One row per input line, blank lines included: the export has 15 lines.
  ASSERT_EQ(data.size(), 15u);
  EXPECT_EQ(data[3]["FIELDN"].text, "AU ");
  // The first three characters, tag and space, go to FIELDN and the rest of the line to DATA.
  EXPECT_EQ(data[3]["DATA"].text, test::pad("Smith, J", 210));
  const auto core = test::read_rows(check.services, "core.dbf");
  ASSERT_EQ(core.size(), 2u);
  // Records are numbered n1, n2 in input order.
  EXPECT_EQ(core[0]["NR"].text, test::pad("n1", 8));
  EXPECT_EQ(core[0]["PY"].text, test::pad("2001", 10));
  EXPECT_EQ(core[0]["TC"].as_double(), 5);
  EXPECT_EQ(core[1]["NR"].text, test::pad("n2", 8));
  EXPECT_EQ(core[1]["PY"].text, test::pad("2002", 10));
  // The continuation line is joined to TI with its leading blanks reduced to one space, giving "A
  // title".
  EXPECT_EQ(core[1]["TI"].text, test::pad("A title", 254));
  const auto au = test::read_rows(check.services, "au.dbf");
  // Only the first record has an author line, so there is one row.
  ASSERT_EQ(au.size(), 1u);
  EXPECT_EQ(au[0]["NR"].text, test::pad("n1", 8));
  EXPECT_EQ(au[0]["AU"].text, test::pad("Smith, J", 80));
  EXPECT_TRUE(std::filesystem::exists("au.ntx"));
}

TEST(MainProcessing, ImportEndsWithCitedReferencesSplitTablesAndAbstractsFile) {
  test::TempDir dir;
  test::write_file("data.txt",
                   "FN Export\nVR 1.0\nPT J\nDE alpha; beta\nCR Smith J, 1998, NATURE, V391, P123\n"
                   "   2001, SCIENCE, V291, P1\nER\n\nPT J\nCR Lee S, 2010, J APPL PHYS, V108, DOI\n"
                   "   10.1063/1.3456789\nER\n\nEF\n");
  auto c = std::make_unique<platform::MemoryConsole>(25, 80);
  c->push_text(" \r\r");  // the help page; the year window's defaults
  RunContext ctx(std::move(c));
  main_routine(ctx);

  // The run's end: nothing is open, the screen is blank.
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(ctx.areas.area(n).in_use()) << n;
  for (int row = 0; row < 25; ++row) EXPECT_EQ(ctx.screen.row_text(row), std::string(80, ' ')) << row;
  EXPECT_TRUE(ctx.frames.frames().empty());

  test::TestServices check;
  const auto cr = test::read_rows(check.services, "cr.dbf");
  // The first record's continued CR line gives a row of its own, so its two lines make two rows
  // and the second record adds a third.
  ASSERT_EQ(cr.size(), 3u);
  EXPECT_EQ(cr[0]["NR"].text, test::pad("n1", 8));
  EXPECT_EQ(cr[0]["JOURNALCR"].text, test::pad("NATURE", 40));
  EXPECT_EQ(cr[1]["RAU"].text, test::pad("2001", 254));
  EXPECT_EQ(cr[2]["NR"].text, test::pad("n2", 8));
  // Here the continuation is appended to the DOI text after one space instead of forming a new
  // row.
  EXPECT_EQ(cr[2]["DOI"].text, test::pad("DOI 10.1063/1.3456789", 90));
  EXPECT_EQ(cr[2]["RPY"].as_double(), 2010);
  const auto de = test::read_rows(check.services, "de.dbf");
  // The DE line is split at the semicolon; AUNR counts the parts, so beta is part 2.
  ASSERT_EQ(de.size(), 2u);
  EXPECT_EQ(de[1]["AU"].text, test::pad("beta", 80));
  EXPECT_EQ(de[1]["AUNR"].as_double(), 2);
  // No record carries ID or WC lines, so these tables hold no rows.
  EXPECT_TRUE(test::read_rows(check.services, "id.dbf").empty());
  EXPECT_TRUE(test::read_rows(check.services, "wc.dbf").empty());
  EXPECT_TRUE(std::filesystem::exists("temp.dbf"));
  // No record has an abstract, so the abstracts file is left empty.
  EXPECT_EQ(test::read_file("abstract.txt"), "");
}

}  // namespace
}  // namespace zolm
