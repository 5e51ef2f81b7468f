#include "analysis/year_spectrum.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/sc09_lines.h"
#include "analysis/structure_table.h"
#include "core/arithmetic.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "store/order_commands.h"
#include "store/schemas.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// The work areas of the spectrum: the cited references in 1, the tables the
// spectrum builds (temp, zolm2, median) in 2.
constexpr int kReferencesArea = 1;
constexpr int kSpectrumArea = 2;

using namespace sc09_line::year_spectrum;

std::int64_t whole_field(RunContext& ctx, NamedField& field) {
  const Value v = field.read(ctx);
  return v.kind == Value::Kind::Whole ? v.whole : static_cast<std::int64_t>(v.as_double());
}

// RPY of the current `cr` record in the order `rpy`. The order holds the
// year as its key (a number of digits only, zeros in front, for a year of 0
// or more): taken from there, the walk through the order reads no record of
// `cr`, which is larger than what the table keeps cached. Any other key (a
// negative number) or no key at hand: the field itself.
std::int64_t cited_year(RunContext& ctx, NamedField& rpy) {
  if (const std::optional<std::string_view> key = ctx.areas.current().controlling_key_text()) {
    if (!key->empty() && key->size() <= 18) {
      std::int64_t year = 0;
      bool digits_only = true;
      for (const char c : *key) {
        if (c < '0' || c > '9') {
          digits_only = false;
          break;
        }
        year = year * 10 + (c - '0');
      }
      if (digits_only) return year;
    }
  }
  return whole_field(ctx, rpy);
}

// The year table: area 1 holds `cr` in the order `rpy`; area 2 gets `zolm2`,
// `median` is made empty beside it from the same structure table.
void create_tables(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  ctx.frames.line(kLineUseCr);
  areas.select(kReferencesArea);
  areas.use("cr");
  ctx.frames.line(kLineIndexCr);
  store::create_index(areas, "rpy", "rpy", store::KeyFunction::field("rpy"));

  ctx.frames.line(kLineSelectTemp);
  areas.select(kSpectrumArea);
  ctx.frames.line(kLineTemp);
  new_structure_table(ctx, store::year_count_rows());
  ctx.frames.line(kLineCreateCounts);
  store::create_from_structure(areas, "zolm2", "temp");
  ctx.frames.line(kLineUseTemp);
  areas.use("temp");
  ctx.frames.line(kLineMoreRows);
  store::append_structure_rows(areas, store::median_extra_rows());
  ctx.frames.line(kLineCreateMedian);
  store::create_from_structure(areas, "median", "temp");
  ctx.frames.line(kLineUseCounts);
  areas.use("zolm2");
}

// One `zolm2` record per year that occurs in `cr`, ascending; references
// without a year are passed over.
void count_years(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  NamedField rpy("RPY");
  areas.select(kReferencesArea);
  ctx.frames.line(kLineCount);
  while (!areas.eof()) {
    ctx.keyboard.check();
    if (cited_year(ctx, rpy) == 0) {
      ctx.frames.line(kLineNoYear);
      areas.skip(1);
      continue;
    }
    ctx.frames.line(kLineYear);
    const std::int64_t year = cited_year(ctx, rpy);
    std::int64_t n = 0;
    ctx.frames.line(kLineSameYear);
    while (!areas.eof() && cited_year(ctx, rpy) == year) {
      ctx.keyboard.check();
      ++n;
      areas.skip(1);
    }
    ctx.frames.line(kLineAppendYear);
    areas.select(kSpectrumArea);
    store::append_blank(areas);
    store::write_field(areas, "RPY", Value::of_whole(year));
    store::write_field(areas, "ZOLM", Value::of_whole(n));
    areas.select(kReferencesArea);
    ctx.frames.line(kLineCount);
  }
}

// Walks `zolm2` in year order from the start of the smallest year's century
// and appends each missing year with count 0. An appended year enters the
// order at the next skip, which then goes on from its place: back to the
// record the walk stood on, until the expected year reaches it.
void fill_years(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  NamedField rpy("RPY");
  ctx.frames.line(kLineIndexCounts);
  areas.select(kSpectrumArea);
  store::create_index(areas, "rpy2", "rpy", store::KeyFunction::field("rpy"));
  ctx.frames.line(kLineCentury);
  std::int64_t expected = whole_field(ctx, rpy) / 100 * 100;
  ctx.frames.line(kLineFill);
  while (!areas.eof()) {
    ctx.keyboard.check();
    if (whole_field(ctx, rpy) != expected) {
      ctx.frames.line(kLineAppendFill);
      store::append_blank(areas);
      store::write_field(areas, "RPY", Value::of_whole(expected));
      store::write_field(areas, "ZOLM", Value::of_whole(0));
    }
    ctx.frames.line(kLineNextFill);
    ++expected;
    areas.skip(1);
    ctx.frames.line(kLineFill);
  }
  ctx.frames.line(kLineCopy);
  store::copy_to(areas, "zolm.dbf");
}

// `median` takes every year of `zolm`; the year at the middle of each window
// of five (positions past the last year count 0) gets its count minus the
// window's median. The first two years keep a blank MEDIAN.
void median_deviations(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  ctx.frames.line(kLineCloseAll);
  areas.close_all();
  std::array<std::int64_t, 5> window{};
  NamedField zolm("ZOLM");
  ctx.frames.line(kLineUseMedian);
  areas.use("median");
  ctx.frames.line(kLineAppendFrom);
  store::append_from(areas, "zolm");
  areas.go_top();
  for (;;) {
    ctx.keyboard.check();
    ctx.frames.line(kLineWindow);
    const std::int64_t start = areas.record_number();
    ctx.frames.line(kLineRead);
    for (std::int64_t& count : window) {
      count = whole_field(ctx, zolm);
      areas.skip(1);
    }
    ctx.frames.line(kLineSort);
    std::sort(window.begin(), window.end());
    ctx.frames.line(kLineMedian);
    areas.go_to(start + 2);
    if (areas.eof()) break;
    store::write_field(areas, "MEDIAN", subtract(zolm.read(ctx), Value::of_whole(window[2])));
    ctx.frames.line(kLineNextWindow);
    areas.go_to(start + 1);
  }
}

}  // namespace

void build_year_spectrum(RunContext& ctx) {
  create_tables(ctx);
  count_years(ctx);
  fill_years(ctx);
  median_deviations(ctx);
}

}  // namespace zolm
