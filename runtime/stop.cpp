#include "runtime/stop.h"

#include "runtime/run_context.h"

namespace zolm {

void stop(RunContext& ctx) noexcept {
  // Every open table closed as a close does: pending record, header, orders.
  try {
    ctx.areas.close_all();
  } catch (...) {
  }
  try {
    ctx.console->release();
  } catch (...) {
  }
  try {
    ctx.channels.close_all();
  } catch (...) {
  }
}

}  // namespace zolm
