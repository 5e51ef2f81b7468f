// The cited-year spectrum: zolm2 with the counted and the filled years,
// "zolm.dbf" in year order, median with the five-year median deviation.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/year_spectrum.h"
#include "analysis_fixture.h"
#include "support/order_checker.h"

namespace zolm {
namespace {

struct YearCount {
  std::int64_t year;
  std::int64_t count;
  bool operator==(const YearCount&) const = default;
};

std::ostream& operator<<(std::ostream& os, const YearCount& y) { return os << y.year << ":" << y.count; }

std::vector<YearCount> year_counts(test::AnalysisRun& run, const std::string& file) {
  std::vector<YearCount> out;
  for (const test::Row& row : run.rows(file)) out.push_back({row["RPY"].whole, row["ZOLM"].whole});
  return out;
}

// Years first..last, each with count 0 unless listed.
std::vector<YearCount> contiguous(std::int64_t first, std::int64_t last, const std::map<std::int64_t, int>& counts) {
  std::vector<YearCount> out;
  for (std::int64_t y = first; y <= last; ++y) {
    auto it = counts.find(y);
    out.push_back({y, it == counts.end() ? 0 : it->second});
  }
  return out;
}

// MEDIAN as stored: nine characters, blank when never written.
std::string median_text(std::int64_t m) {
  std::string digits = std::to_string(m);
  return std::string(9 - digits.size(), ' ') + digits;
}
const std::string kBlankMedian(9, ' ');

// Runs the step and closes what it leaves open, as the tests read the files.
void run_spectrum(test::AnalysisRun& run) {
  build_year_spectrum(*run.ctx);
  EXPECT_TRUE(run.ctx->areas.area(1).in_use());
  EXPECT_EQ(run.ctx->areas.area(1).alias(), "MEDIAN");
  EXPECT_EQ(run.ctx->areas.current_number(), 1);
  run.ctx->areas.close_all();
  EXPECT_TRUE(run.errors.raised.empty());
}

TEST(YearSpectrum, TheWorkedExample) {
  test::AnalysisRun run;
  const std::map<std::int64_t, int> counts = {{1998, 5}, {1999, 10}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}};
  test::write_cited_years(counts, 4);
  run_spectrum(run);

  // zolm2: the six counted years, then the filled years 1900 to 1997.
  std::vector<YearCount> zolm2 = {{1998, 5}, {1999, 10}, {2000, 3}, {2001, 8}, {2002, 20}, {2003, 6}};
  for (std::int64_t y = 1900; y <= 1997; ++y) zolm2.push_back({y, 0});
  EXPECT_EQ(year_counts(run, "zolm2.dbf"), zolm2);
  // A filled year's count is written as 0, not left blank.
  EXPECT_EQ(test::raw_field("zolm2.dbf", "ZOLM")[6], "        0");

  const std::vector<YearCount> spectrum = contiguous(1900, 2003, counts);
  EXPECT_EQ(spectrum.size(), 104u);
  EXPECT_EQ(year_counts(run, "zolm.dbf"), spectrum);
  EXPECT_EQ(year_counts(run, "median.dbf"), spectrum);

  std::vector<std::string> medians = {kBlankMedian, kBlankMedian};
  for (std::int64_t y = 1902; y <= 1997; ++y) medians.push_back(median_text(0));
  for (std::int64_t m : {2, 5, -5, 0, 14, 0}) medians.push_back(median_text(m));
  EXPECT_EQ(test::raw_field("median.dbf", "MEDIAN"), medians);
  EXPECT_EQ(test::raw_field("median.dbf", "MEDIAN")[100], "       -5");
  EXPECT_EQ(test::raw_field("median.dbf", "QUANTILE"), std::vector<std::string>(104, "       "));

  // The structure table keeps its four rows; QUANTILE has two decimals.
  const auto temp = run.rows("temp.dbf");
  ASSERT_EQ(temp.size(), 4u);
  const char* names[] = {"rpy", "zolm", "median", "quantile"};
  const int lengths[] = {5, 9, 9, 7};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(temp[i]["FIELD_NAME"].text, test::pad(names[i], 10));
    EXPECT_EQ(temp[i]["FIELD_TYPE"].text, "n");
    EXPECT_EQ(temp[i]["FIELD_LEN"].whole, lengths[i]);
  }
  EXPECT_EQ(test::raw_field("temp.dbf", "FIELD_DEC"), (std::vector<std::string>{"   ", "   ", "   ", "  2"}));

  // The orders stay on disk: rpy over cr (blank years first), rpy2 over zolm2.
  const test::OrderCheck rpy = test::check_order_file("rpy.ntx", {true, true});
  EXPECT_TRUE(rpy.ok()) << rpy.report();
  EXPECT_EQ(rpy.expression, "rpy");
  EXPECT_EQ(rpy.key_width, 5);
  EXPECT_EQ(rpy.max_keys, 66);
  ASSERT_EQ(rpy.entries.size(), 56u);
  EXPECT_EQ(rpy.entries.front().key, "00000");
  EXPECT_EQ(rpy.entries.back().key, "02003");
  const test::OrderCheck rpy2 = test::check_order_file("rpy2.ntx", {false, false});
  EXPECT_TRUE(rpy2.ok()) << rpy2.report();
  ASSERT_EQ(rpy2.entries.size(), 104u);
  for (std::size_t i = 0; i < 104; ++i) {
    EXPECT_EQ(rpy2.entries[i].key, std::string("0").append(std::to_string(1900 + i)));
  }
}

TEST(YearSpectrum, EdgeCases) {
  struct Case {
    const char* name;
    std::map<std::int64_t, int> counts;
    std::vector<YearCount> zolm;
    std::vector<std::string> medians;
  };
  const std::vector<Case> cases = {
      {"no year at all", {}, {}, {}},
      {"two years", {{2000, 4}, {2001, 7}}, {{2000, 4}, {2001, 7}}, {kBlankMedian, kBlankMedian}},
      {"one year", {{2003, 9}}, contiguous(2000, 2003, {{2003, 9}}),
       {kBlankMedian, kBlankMedian, median_text(0), median_text(9)}},
      {"a century year first", {{1900, 1}, {1902, 2}}, {{1900, 1}, {1901, 0}, {1902, 2}},
       {kBlankMedian, kBlankMedian, median_text(2)}},
      {"years below 100", {{8, 1}, {12, 2}}, contiguous(0, 12, {{8, 1}, {12, 2}}),
       {kBlankMedian, kBlankMedian, median_text(0), median_text(0), median_text(0), median_text(0), median_text(0),
        median_text(0), median_text(1), median_text(0), median_text(0), median_text(0), median_text(2)}},
      {"equal counts", {{2000, 7}, {2001, 7}, {2002, 7}, {2003, 7}, {2004, 7}}, contiguous(2000, 2004, {{2000, 7}, {2001, 7}, {2002, 7}, {2003, 7}, {2004, 7}}),
       {kBlankMedian, kBlankMedian, median_text(0), median_text(0), median_text(0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AnalysisRun run;
    test::write_cited_years(c.counts, 2);
    run_spectrum(run);
    EXPECT_EQ(year_counts(run, "zolm.dbf"), c.zolm);
    EXPECT_EQ(year_counts(run, "median.dbf"), c.zolm);
    EXPECT_EQ(run.rows("zolm2.dbf").size(), c.zolm.size());
    EXPECT_EQ(test::raw_field("median.dbf", "MEDIAN"), c.medians);
  }
}

TEST(YearSpectrum, YearsFromTheCenturyOfTheSmallestToTheLargest) {
  test::AnalysisRun run;
  const std::map<std::int64_t, int> counts = {{1987, 2}, {1995, 1}, {2010, 3}, {2024, 1}};
  test::write_cited_years(counts);
  run_spectrum(run);
  EXPECT_EQ(year_counts(run, "zolm.dbf"), contiguous(1900, 2024, counts));
  // zolm2: the counted years, then every other year in ascending order.
  const std::vector<YearCount> zolm2 = year_counts(run, "zolm2.dbf");
  ASSERT_EQ(zolm2.size(), 125u);
  EXPECT_EQ(zolm2[3], (YearCount{2024, 1}));
  EXPECT_EQ(zolm2[4], (YearCount{1900, 0}));
  EXPECT_EQ(zolm2[4 + 87], (YearCount{1988, 0}));
  EXPECT_EQ(zolm2.back(), (YearCount{2023, 0}));
}

// The widest spectrum the import gives (years 1 to 9999: ten thousand years
// filled in through the order, splitting its pages many times), and years
// that only a table written elsewhere can hold in RPY: negative ones and ones
// of five digits. Years below the century floor stay before it.
TEST(YearSpectrum, WideAndOddYearRanges) {
  struct Case {
    const char* name;
    std::map<std::int64_t, int> counts;
    std::int64_t floor;
  };
  const std::vector<Case> cases = {
      {"years 1 to 9999", {{1, 2}, {5000, 3}, {9999, 1}}, 0},
      {"a negative year", {{-5, 1}, {2003, 1}}, 0},
      {"five digits and below -100", {{-150, 1}, {12345, 1}, {12399, 2}}, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AnalysisRun run;
    test::write_cited_years(c.counts, 1);
    run_spectrum(run);
    std::vector<YearCount> expected;
    for (const auto& [year, count] : c.counts) {
      if (year < c.floor) expected.push_back({year, count});
    }
    const std::vector<YearCount> filled = contiguous(c.floor, c.counts.rbegin()->first, c.counts);
    expected.insert(expected.end(), filled.begin(), filled.end());
    EXPECT_EQ(year_counts(run, "zolm.dbf"), expected);
    EXPECT_EQ(run.rows("zolm2.dbf").size(), expected.size());
    const test::OrderCheck rpy2 = test::check_order_file("rpy2.ntx", {false, false});
    EXPECT_TRUE(rpy2.ok()) << rpy2.report();
    EXPECT_EQ(rpy2.entries.size(), expected.size());
  }
}

}  // namespace
}  // namespace zolm
