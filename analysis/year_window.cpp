/*
 * Asks the user for a window of years through a screen form. It then deletes the `median` records
 * outside that window and packs the table. The remaining years are ranked by descending count, and
 * each gets a QUANTILE from its rank. `ask_window` leaves BYEAR and EYEAR as numbers, which
 * `apply_year_window` reads as its bounds.
 */
#include "analysis/year_window.h"

#include "analysis/sc09_lines.h"
#include "core/arithmetic.h"
#include "core/number_text.h"
#include "platform/clock.h"
#include "runtime/full_reset.h"
#include "runtime/input_form.h"
#include "runtime/line_output.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "store/order_commands.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

using namespace sc09_line::year_window;

// The ten line outputs above the form: rows 1 to 10 of the screen.
constexpr const char* kExplanation[] = {
    "",
    "The user can specify a window with an initial year (e.g., 1900) ",
    "and a last year to be used in the analysis if so wished. ",
    "Otherwise, the program uses all years within the file. ",
    "",
    "Default values are 0000 for the initial year and the current year,",
    "but one can change this here:",
    "",
    "The initial year and last year themselves will be included.",
    "",
};

// Sets the defaults, prints the explanation and the two prompts, and waits in `read_modal` for the
// form to be left.
void ask_window(RunContext& ctx) {
  ctx.frames.line(kLineConsole);
  SET(ctx, kSettingConsole, "on");
  ctx.frames.line(kLineClear);
  ctx.screen.clear();
  ctx.getlist.clear();
  ctx.frames.line(kLineDefaults);
  ctx.variables.set("BYEAR", Value::of_text("0000"));
  // The last-year default is the current year, as four-character text.
  ctx.variables.set("EYEAR", Value::of_text(str(Value::of_whole(platform::today().year), 4)));
  // Each explanation line advances the frame line by one from `kLineText`, so a trace shows which
  // of the ten lines was being printed.
  int line = kLineText;
  for (const char* text : kExplanation) {
    ctx.frames.line(line++);
    line_output(ctx, text);
  }
  ctx.frames.line(kLineInitialPrompt);
  ctx.screen.positioned_output(15, 1, "Initial year? ");
  ctx.frames.line(kLineInitialField);
  add_field_after_prompt(ctx, "byear");
  ctx.frames.line(kLineLastPrompt);
  ctx.screen.positioned_output(16, 1, "Last year?    ");
  ctx.frames.line(kLineLastField);
  add_field_after_prompt(ctx, "eyear");
  ctx.frames.line(kLineReadModal);
  read_modal(ctx);
  ctx.frames.line(kLineGetListEmpty);
  ctx.getlist.clear();
  ctx.frames.line(kLineValues);
  // The edited texts become numbers here; for example, the default "0000" becomes 0.
  ctx.variables.set("BYEAR", text_to_number(ctx.variables.get("BYEAR").text));
  ctx.variables.set("EYEAR", text_to_number(ctx.variables.get("EYEAR").text));
}

}  // namespace

// Example with count 4: rank 1 gives 100*3/4 + 1/8 = 75.125, and rank 4 gives 0 + 0.125 = 0.125.
Value quantile(std::int64_t count, std::int64_t rank) {
  const Value share = divide(Value::of_whole(100 * (count - rank)), Value::of_whole(count));
  return add(share, divide(Value::of_whole(1), Value::of_whole(2 * count)));
}

void apply_year_window(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  ask_window(ctx);

  // The window: years before BYEAR, then years after EYEAR, removed.
  const double first = ctx.variables.get("BYEAR").as_double();
  const double last = ctx.variables.get("EYEAR").as_double();
  NamedField rpy("RPY");
  const auto year = [&ctx, &rpy] { return rpy.read(ctx).as_double(); };
  ctx.frames.line(kLineBefore);
  // Both bounds are inclusive. With BYEAR 1900, 1899 is marked deleted and 1900 stays. `pack` then
  // removes the marked records.
  store::evaluate(areas, "SC09", [&areas] { store::mark_deleted(areas); }, [&] { return year() < first; });
  ctx.frames.line(kLineAfter);
  store::evaluate(areas, "SC09", [&areas] { store::mark_deleted(areas); }, [&] { return year() > last; });
  ctx.frames.line(kLinePack);
  store::pack(areas);

  // Ranks by descending count, equal counts in year order.
  ctx.frames.line(kLineIndex);
  store::create_index(areas, "zolm", "-zolm", store::KeyFunction::negated(store::KeyFunction::field("zolm")));
  ctx.frames.line(kLineCount);
  std::int64_t count = 0;
  // Counts the records left after the pack. With none left, the quantile loop never runs, so
  // `quantile` is never called with a count of 0.
  store::evaluate(areas, "SC09", [&count] { ++count; });
  ctx.variables.set("VCOUNT", Value::of_whole(count));
  ctx.frames.line(kLineTop);
  areas.go_top();
  ctx.frames.line(kLineQuantiles);
  // Ranks follow the order `zolm`, starting at 1 for the largest count.
  for (std::int64_t rank = 1; !areas.eof(); ++rank) {
    ctx.keyboard.check();
    ctx.frames.line(kLineQuantile);
    store::write_field(areas, "QUANTILE", quantile(count, rank));
    ctx.frames.line(kLineNext);
    areas.skip(1);
    ctx.frames.line(kLineQuantiles);
  }

  ctx.frames.line(kLineEndClear);
  ctx.screen.clear();
  ctx.frames.line(kLineReset);
  full_reset(ctx);
}

}  // namespace zolm
