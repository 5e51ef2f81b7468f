// SC09 as a whole: its steps in order from the import's tables to the year
// window, keys typed ahead during processing, and a cancel at the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "analysis/sc09.h"
#include "analysis/sc09_lines.h"
#include "analysis_fixture.h"
#include "support/trace_entry.h"

namespace zolm {
namespace {

using test::text;
using test::whole;

// The import's tables for two articles with categories, authors and the
// cited years of the worked example.
void write_import_tables() {
  test::write_table("wc", test::wc_fields(),
                    {{{"NR", text("n1")}, {"WC", text("Acoustics")}, {"WCNR", whole(1)}},
                     {{"NR", text("n2")}, {"WC", text("Zoology")}, {"WCNR", whole(1)}}});
  test::write_table("core.dbf", test::core_fields(),
                    {{{"NR", text("n1")}, {"SO", text("NATURE")}, {"PY", text("1998")}},
                     {{"NR", text("n2")}, {"SO", text("CELL")}, {"PY", text("2005")}}});
  test::write_table("au", test::au_fields(), {{{"NR", text("n2")}, {"AU", text("Lee, K")}, {"AUNR", whole(1)}}});
  test::write_cited_years({{1998, 5}, {1999, 10}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}}, 4);
}

struct Sc09Run {
  test::FormWatchingConsole* watch;
  std::unique_ptr<test::AnalysisRun> run;
  Sc09Run() {
    auto backend = std::make_unique<test::FormWatchingConsole>();
    watch = backend.get();
    run = std::make_unique<test::AnalysisRun>(std::move(backend));
    write_import_tables();
  }
};

TEST(Sc09, KeysTypedDuringProcessingAnswerTheYearWindow) {
  Sc09Run s;
  s.watch->inner.push_text("19982003");
  SC09(*s.run->ctx);

  // Every key was read into the queue by the checks before the form was shown.
  EXPECT_EQ(s.watch->unread_when_shown, 0);
  std::map<std::int64_t, std::string> quantiles;
  const auto rows = s.run->rows("median.dbf");
  const auto text = test::raw_field("median.dbf", "QUANTILE");
  for (std::size_t i = 0; i < rows.size(); ++i) quantiles[rows[i]["RPY"].whole] = text[i];
  EXPECT_EQ(quantiles, (std::map<std::int64_t, std::string>{{1998, "  16.75"},
                                                             {1999, "  66.75"},
                                                             {2000, "   0.08"},
                                                             {2001, "  50.08"},
                                                             {2002, "  83.42"},
                                                             {2003, "  33.42"}}));
}

TEST(Sc09, RunsItsStepsInOrderAndEndsWithABlankScreenAndNothingOpen) {
  Sc09Run s;
  s.watch->inner.push_text("19982003");
  SC09(*s.run->ctx);

  std::string vector = "\r\n*Vertices 224\r\n1";
  for (int i = 0; i < 222; ++i) vector += "\r\n0";
  EXPECT_EQ(test::read_file("wc10.vec"), vector + "\r\n1\r\n\x1a");
  EXPECT_EQ(test::read_file("batch.txt"), "\r\nnature|1998||||n1|\r\ncell|2005|||lee k|n2|\x1a");
  for (const char* file : {"temp.dbf", "wc10.dbf", "sc.ntx", "nr.ntx", "rpy.ntx", "zolm2.dbf", "rpy2.ntx", "zolm.dbf",
                           "median.dbf", "zolm.ntx"}) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  // temp.dbf was made again by the spectrum: four rows.
  EXPECT_EQ(s.run->rows("temp.dbf").size(), 4u);

  EXPECT_TRUE(s.run->errors.raised.empty());
  EXPECT_TRUE(s.run->ctx->frames.frames().empty());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.watch->shown_row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(s.watch->inner.shown_cursor_row(), 0);
  EXPECT_EQ(s.watch->inner.shown_cursor_col(), 0);
  for (int a = 1; a <= 9; ++a) EXPECT_FALSE(s.run->ctx->areas.area(a).in_use()) << a;
  EXPECT_FALSE(s.run->ctx->channels.echo_open());
  EXPECT_EQ(s.run->ctx->variables.size(), 0u);
  EXPECT_TRUE(s.run->ctx->getlist.empty());
  EXPECT_EQ(s.run->ctx->exit_code, 0);
}

// An export without categories, articles or cited references: every step
// runs over its empty table and the run still ends normally.
TEST(Sc09, EmptyImportTablesGiveEmptyAnalyses) {
  auto backend = std::make_unique<test::FormWatchingConsole>();
  test::FormWatchingConsole* watch = backend.get();
  test::AnalysisRun run(std::move(backend));
  test::write_table("wc", test::wc_fields(), {});
  test::write_table("core.dbf", test::core_fields(), {});
  test::write_table("au", test::au_fields(), {});
  test::write_table("cr", test::cr_fields(), {});
  watch->inner.push_text("\r\r");
  SC09(*run.ctx);

  std::string vector = "\r\n*Vertices 224";
  for (int i = 0; i < 224; ++i) vector += "\r\n0";
  EXPECT_EQ(test::read_file("wc10.vec"), vector + "\r\n\x1a");
  EXPECT_EQ(test::read_file("batch.txt"), "\x1a");
  for (const char* table : {"zolm2.dbf", "zolm.dbf", "median.dbf"}) EXPECT_TRUE(run.rows(table).empty()) << table;
  // Each order over an empty table: the header page and one empty root.
  for (const char* order : {"nr.ntx", "rpy.ntx", "rpy2.ntx", "zolm.ntx"}) {
    EXPECT_EQ(std::filesystem::file_size(order), 2048u) << order;
  }
  EXPECT_TRUE(run.errors.raised.empty());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(watch->shown_row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(watch->inner.pending_input(), 0u);
}

TEST(Sc09, ACancelAtTheFormLeavesEveryYearWithoutQuantiles) {
  Sc09Run s;
  ::testing::internal::CaptureStderr();
  try {
    SC09(*s.run->ctx);
    ADD_FAILURE() << "the end of the input did not cancel";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 2);  // the input ended while a key was awaited
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\r\nInitial year?\r\nCancelled at: " + test::routine_entry("SC09", sc09_line::year_window::kLineReadModal) + "\r\n");
  s.run->ctx->areas.close_all_at_stop();
  EXPECT_EQ(s.run->rows("median.dbf").size(), 104u);
  EXPECT_EQ(test::raw_field("median.dbf", "QUANTILE"), std::vector<std::string>(104, "       "));
}

}  // namespace
}  // namespace zolm
