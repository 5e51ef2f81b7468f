/*
 * Runs the four analysis steps in a fixed order under one SC09 call frame, timing each step. The
 * year window expects the `median` table the spectrum leaves open, so those two steps must stay in
 * this order.
 */
#include "analysis/sc09.h"

#include "analysis/batch_file.h"
#include "analysis/category_vector.h"
#include "analysis/year_spectrum.h"
#include "analysis/year_window.h"
#include "runtime/run_context.h"

namespace zolm {

void SC09(RunContext& ctx) {
  FrameGuard routine(ctx.frames, "SC09", true);
  ctx.step_times.begin("category vector");
  write_category_vector(ctx);
  ctx.step_times.begin("batch file");
  write_batch_file(ctx);
  ctx.step_times.begin("year spectrum");
  build_year_spectrum(ctx);
  ctx.step_times.begin("year window");
  apply_year_window(ctx);
  ctx.step_times.end();
}

}  // namespace zolm
