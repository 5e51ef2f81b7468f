/*
 * Clears per-step state: tables, variables except GETLIST, its fields, and echoing.
 */
#include "runtime/full_reset.h"

#include "runtime/run_context.h"

namespace zolm {

void full_reset(RunContext& ctx) {
  ctx.areas.close_all();
  ctx.variables.release_all_except("GETLIST");
  ctx.getlist.clear();
  ctx.channels.close_echo();
}

}  // namespace zolm
