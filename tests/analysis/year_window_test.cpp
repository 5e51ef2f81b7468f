// The year window: the screen and its form, the window applied to median,
// the order zolm and the quantiles, the final clear and reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/year_spectrum.h"
#include "analysis/year_window.h"
#include "analysis_fixture.h"
#include "core/number_text.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "support/dbfread.h"
#include "support/help_page_screen.h"
#include "support/order_checker.h"
#include "support/year_window_screen.h"

namespace zolm {
namespace {

const std::map<std::int64_t, int> kExample = {{1998, 5}, {1999, 10}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}};

std::string current_year() { return std::to_string(platform::today().year); }

// A run whose `median` is the spectrum of these counts, with the keys that
// answer the form queued on the console afterwards.
struct WindowRun {
  test::FormWatchingConsole* watch;
  std::unique_ptr<test::AnalysisRun> run;

  explicit WindowRun(const std::map<std::int64_t, int>& counts = kExample) {
    auto backend = std::make_unique<test::FormWatchingConsole>();
    watch = backend.get();
    run = std::make_unique<test::AnalysisRun>(std::move(backend));
    test::write_cited_years(counts, 3);
    build_year_spectrum(*run->ctx);
  }
  void type(const std::string& keys) { watch->inner.push_text(keys); }
  void key(int code) { watch->inner.push_key(code); }

  // year -> QUANTILE as stored, for every record of median after the step.
  std::map<std::int64_t, std::string> quantiles() {
    std::map<std::int64_t, std::string> out;
    const std::vector<std::string> text = test::raw_field("median.dbf", "QUANTILE");
    const std::vector<test::Row> rows = run->rows("median.dbf");
    for (std::size_t i = 0; i < rows.size(); ++i) out[rows[i]["RPY"].whole] = text[i];
    return out;
  }
};

TEST(Quantile, WorkedExamplesInTheFieldOfSevenWithTwoDecimals) {
  struct Case {
    std::int64_t count;
    std::int64_t rank;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1, 1, "   0.50"},   {3, 1, "  66.83"},  {3, 2, "  33.50"},   {3, 3, "   0.17"},
      {4, 3, "  25.13"},   {8, 4, "  50.06"},  {20, 16, "  20.03"}, {100, 1, "  99.01"},
      {100, 100, "   0.01"}, {104, 104, "   0.00"}, {104, 1, "  99.04"}, {104, 7, "  93.27"},
      {6, 1, "  83.42"},   {6, 6, "   0.08"},
  };
  for (const Case& c : cases) {
    const Value q = quantile(c.count, c.rank);
    EXPECT_EQ(q.kind, Value::Kind::Real);
    EXPECT_EQ(number_to_text(q, 7, 2).text, c.text) << c.count << " " << c.rank;
  }
}

TEST(YearWindow, TheScreenWhileTheFormWaitsAndTheBlankScreenAfter) {
  WindowRun w;
  w.type("19982003");
  apply_year_window(*w.run->ctx);

  ASSERT_TRUE(w.watch->snapshot_taken);
  const auto& shot = w.watch->snapshot;
  const std::vector<std::string> expected = test::year_window_rows("0000", current_year());
  const auto fields = test::year_window_field_cells();
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(shot.rows[static_cast<std::size_t>(r)], test::padded(expected[static_cast<std::size_t>(r)])) << r;
    for (int c = 0; c < 80; ++c) {
      bool field = false;
      for (auto [fr, fc] : fields) field = field || (fr == r && fc == c);
      EXPECT_EQ(shot.attributes[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], field ? 0x70 : 0x07)
          << r << "," << c;
    }
  }
  EXPECT_EQ(shot.cursor_row, 15);
  EXPECT_EQ(shot.cursor_col, 16);
  EXPECT_TRUE(shot.cursor_visible);

  // The end: a blank screen, the cursor at the top left, everything closed.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(w.watch->shown_row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(w.watch->inner.shown_cursor_row(), 0);
  EXPECT_EQ(w.watch->inner.shown_cursor_col(), 0);
  EXPECT_FALSE(w.run->ctx->areas.area(1).in_use());
  EXPECT_TRUE(w.run->ctx->getlist.empty());
  EXPECT_EQ(w.run->ctx->variables.size(), 0u);
  EXPECT_TRUE(w.run->ctx->settings.console);
  EXPECT_TRUE(w.run->errors.raised.empty());
}

TEST(YearWindow, TheWindowFrom1998To2003) {
  WindowRun w;
  w.type("19982003");
  apply_year_window(*w.run->ctx);

  EXPECT_EQ(w.quantiles(), (std::map<std::int64_t, std::string>{{1998, "  16.75"},
                                                                 {1999, "  66.75"},
                                                                 {2000, "   0.08"},
                                                                 {2001, "  50.08"},
                                                                 {2002, "  83.42"},
                                                                 {2003, "  33.42"}}));
  // MEDIAN keeps what the whole spectrum gave.
  EXPECT_EQ(test::raw_field("median.dbf", "MEDIAN"),
            (std::vector<std::string>{"        2", "        5", "       -5", "        0", "       14", "        0"}));
  // The order zolm: descending count.
  const test::OrderCheck zolm = test::check_order_file("zolm.ntx", {true, true});
  EXPECT_TRUE(zolm.ok()) << zolm.report();
  EXPECT_EQ(zolm.expression, "-zolm");
  EXPECT_EQ(zolm.key_width, 10);
  EXPECT_EQ(zolm.max_keys, 50);
  std::vector<std::uint32_t> records;
  for (const test::OrderEntry& e : zolm.entries) records.push_back(e.record);
  EXPECT_EQ(records, (std::vector<std::uint32_t>{5, 2, 4, 6, 1, 3}));
  // The per-year tables are not limited.
  EXPECT_EQ(w.run->rows("zolm.dbf").size(), 104u);
  EXPECT_EQ(w.run->rows("zolm2.dbf").size(), 104u);
}

// An independent reader sees the limited median table and the unlimited
// spectrum with the fields and values we wrote.
TEST(YearWindow, AnIndependentReaderSeesTheTables) {
  if (!test::dbfread_available()) GTEST_SKIP() << test::kDbfreadMissing;
  WindowRun w;
  w.type("19982003");
  apply_year_window(*w.run->ctx);
  const char* reader = R"(import sys, dbfread
for name in sys.argv[1:]:
    t = dbfread.DBF(name)
    print(name, [(f.name, f.type, f.length, f.decimal_count) for f in t.fields], len(t))
    for r in list(t.records)[-2:]:
        print(list(r.values()))
)";
  EXPECT_EQ(test::run_dbfread_script(reader, "median.dbf zolm.dbf"),
            "median.dbf [('RPY', 'N', 5, 0), ('ZOLM', 'N', 9, 0), ('MEDIAN', 'N', 9, 0), ('QUANTILE', 'N', 7, 2)] 6\n"
            "[2002, 20, 14, 83.42]\n"
            "[2003, 6, 0, 33.42]\n"
            "zolm.dbf [('RPY', 'N', 5, 0), ('ZOLM', 'N', 9, 0)] 104\n"
            "[2002, 20]\n"
            "[2003, 6]\n");
}

TEST(YearWindow, TheDefaultWindowKeepsEveryYear) {
  WindowRun w;
  w.key(keys::enter);
  w.key(keys::enter);
  apply_year_window(*w.run->ctx);

  const auto q = w.quantiles();
  ASSERT_EQ(q.size(), 104u);
  EXPECT_EQ(q.at(2002), "  99.04");
  EXPECT_EQ(q.at(1999), "  98.08");
  EXPECT_EQ(q.at(2000), "  94.24");  // rank 6: the last counted year
  EXPECT_EQ(q.at(1900), "  93.27");  // rank 7: equal counts in year order
  EXPECT_EQ(q.at(1901), "  92.31");
  EXPECT_EQ(q.at(1997), "   0.00");
}

TEST(YearWindow, Answers) {
  const std::int64_t this_year = platform::today().year;
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::int64_t first_year;  // 0: exactly the quantiles below; else every year from it to the current year
    std::map<std::int64_t, std::string> quantiles;
  };
  auto typed = [](const std::string& s, std::vector<int> more = {}) {
    std::vector<int> k(s.begin(), s.end());
    k.insert(k.end(), more.begin(), more.end());
    return k;
  };
  const std::vector<Case> cases = {
      {"first year after the last", typed("20001990"), 0, {}},
      {"no year in the window", typed("18001850"), 0, {}},
      {"one year", typed("20022002"), 0, {{2002, "   0.50"}}},
      // "20" and Enter keep the rest of the default: 2000.
      {"two digits typed", typed("20\r2003"), 0,
       {{2000, "   0.13"}, {2001, "  50.13"}, {2002, "  75.13"}, {2003, "  25.13"}}},
      // Letters give 0.
      {"letters", typed("ab", {keys::enter, keys::enter}), 1900, {}},
      {"both defaults", {keys::enter, keys::enter}, 1900, {}},
      {"a negative first year", typed("-100", {keys::enter}), 1900, {}},
      // Esc keeps both defaults and ends the form at once.
      {"Esc", {keys::esc}, 1900, {}},
      // Esc after typing puts back the field's text from before the edit.
      {"Esc after typing in the first field", typed("20", {keys::esc}), 1900, {}},
      // The first field was stored when it was left; only the last year goes back.
      {"Esc after typing in both fields", typed("1999200", {keys::esc}), 1999, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRun w({{1998, 5}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}, {this_year + 1, 4}});
    for (int k : c.keys) w.key(k);
    apply_year_window(*w.run->ctx);
    EXPECT_TRUE(w.run->errors.raised.empty());
    EXPECT_EQ(w.watch->inner.pending_input(), 0u);
    const auto q = w.quantiles();
    if (c.first_year == 0) {
      EXPECT_EQ(q, c.quantiles);
      continue;
    }
    // The cited year after the current one is removed.
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.begin()->first, c.first_year);
    EXPECT_EQ(q.size(), static_cast<std::size_t>(this_year - c.first_year + 1));
    EXPECT_EQ(q.count(this_year + 1), 0u);
    EXPECT_EQ(q.at(2002), number_to_text(quantile(static_cast<std::int64_t>(q.size()), 1), 7, 2).text);
  }
}

TEST(YearWindow, AnEmptyWindowLeavesAnEmptyOrder) {
  WindowRun w;
  w.type("20001990");
  apply_year_window(*w.run->ctx);
  EXPECT_TRUE(w.run->rows("median.dbf").empty());
  const test::OrderCheck zolm = test::check_order_file("zolm.ntx", {true, true});
  EXPECT_TRUE(zolm.ok()) << zolm.report();
  EXPECT_TRUE(zolm.entries.empty());
}

}  // namespace
}  // namespace zolm
