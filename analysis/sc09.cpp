#include "analysis/sc09.h"

#include "analysis/batch_file.h"
#include "analysis/category_vector.h"
#include "analysis/year_spectrum.h"
#include "analysis/year_window.h"
#include "runtime/run_context.h"

namespace zolm {

void SC09(RunContext& ctx) {
  FrameGuard routine(ctx.frames, "SC09", true);
  write_category_vector(ctx);
  write_batch_file(ctx);
  build_year_spectrum(ctx);
  apply_year_window(ctx);
}

}  // namespace zolm
