#include "runtime/stop.h"

#include "runtime/run_context.h"

namespace zolm {

void stop(RunContext& ctx) noexcept {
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
