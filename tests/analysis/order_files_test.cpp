// The order files the analyses leave, byte for byte: nr over au, rpy2 over
// zolm2 (with the filled years taken in at their commits) and zolm over
// median on the negated count.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "analysis/batch_file.h"
#include "analysis/year_spectrum.h"
#include "analysis/year_window.h"
#include "analysis_fixture.h"
#include "support/order_golden.h"

namespace zolm {
namespace {

using test::golden_header;
using test::golden_page;
using test::text;
using test::whole;

TEST(AnalysisOrderFiles, NrOverTheAuthorTable) {
  test::AnalysisRun run;
  test::write_table("core.dbf", test::core_fields(), {});
  test::write_table("au", test::au_fields(),
                    {{{"NR", text("n2")}, {"AU", text("B")}, {"AUNR", whole(1)}},
                     {{"NR", text("n1")}, {"AU", text("A")}, {"AUNR", whole(1)}},
                     {{"NR", text("n1")}, {"AU", text("C")}, {"AUNR", whole(2)}}});
  write_batch_file(*run.ctx);
  EXPECT_EQ(test::read_file("nr.ntx"),
            golden_header(8, 54, 1, 1024, "nr") +
                golden_page(8, 54, 3, {}, {{0, 0, 2, "n1"}, {1, 0, 3, "n1"}, {2, 0, 1, "n2"}}));
}

TEST(AnalysisOrderFiles, Rpy2TakesTheFilledYearsIntoItsPage) {
  test::AnalysisRun run;
  test::write_cited_years({{2003, 9}}, 1);
  build_year_spectrum(*run.ctx);
  run.ctx->areas.close_all();
  // Built over the one counted year; 2000, 2001 and 2002 inserted in turn,
  // each taking the free slot after the last-child entry.
  std::vector<int> order = {2, 3, 4, 0, 1};
  for (int i = 5; i <= 66; ++i) order.push_back(i);
  EXPECT_EQ(test::read_file("rpy2.ntx"),
            golden_header(5, 66, 1, 1024, "rpy") +
                golden_page(5, 66, 4, order, {{0, 0, 1, "02003"}, {2, 0, 2, "02000"}, {3, 0, 3, "02001"}, {4, 0, 4, "02002"}}));
  // rpy over cr (record 2 has no year): the blank year first.
  EXPECT_EQ(test::read_file("rpy.ntx"), golden_header(5, 66, 1, 1024, "rpy") + golden_page(5, 66, 10, {}, [] {
                                          std::vector<test::GoldenSlot> slots = {{0, 0, 2, "00000"}, {1, 0, 1, "02003"}};
                                          for (int i = 2; i <= 9; ++i) {
                                            slots.push_back({i, 0, static_cast<std::uint32_t>(i + 1), "02003"});
                                          }
                                          return slots;
                                        }()));
}

TEST(AnalysisOrderFiles, ZolmOverTheMedianTableOnTheNegatedCount) {
  auto backend = std::make_unique<test::FormWatchingConsole>();
  backend->inner.push_text("19982003");
  test::AnalysisRun run(std::move(backend));
  test::write_cited_years({{1998, 5}, {1999, 10}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}});
  build_year_spectrum(*run.ctx);
  apply_year_window(*run.ctx);
  // Records 1 to 6 are 1998 to 2003; each key is the count negated in ten
  // places, every digit c stored as 92 - c.
  EXPECT_EQ(test::read_file("zolm.ntx"),
            golden_header(10, 50, 1, 1024, "-zolm") + golden_page(10, 50, 6, {},
                                                                  {{0, 0, 5, ",,,,,,,,*,"},    // -20
                                                                   {1, 0, 2, ",,,,,,,,+,"},    // -10
                                                                   {2, 0, 4, ",,,,,,,,,$"},    // -8
                                                                   {3, 0, 6, ",,,,,,,,,&"},    // -6
                                                                   {4, 0, 1, ",,,,,,,,,'"},    // -5
                                                                   {5, 0, 3, ",,,,,,,,,)"}}));  // -3
}

}  // namespace
}  // namespace zolm
