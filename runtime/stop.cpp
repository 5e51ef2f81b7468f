#include "runtime/stop.h"

#include "runtime/run_context.h"

namespace zolm {
namespace {

// Errors raised while the stop closes the tables are not shown: a box cannot
// be answered once the run is ending (after Quit the same full disk would
// raise again). Default where allowed; otherwise the close gives up that
// table, whose destructor then writes what it can.
class QuietStopErrors final : public ErrorHandler {
 public:
  explicit QuietStopErrors(int exit_code) : exit_code_(exit_code) {}
  Choice raise(ErrorRecord& error) override {
    if (error.can_default) return Choice::Default;
    throw RunStop{exit_code_};
  }

 private:
  int exit_code_;
};

}  // namespace

void stop(RunContext& ctx) noexcept {
  QuietStopErrors quiet(ctx.exit_code);
  ctx.errors = &quiet;
  // Every open table closed as a close does: pending record, header, orders.
  ctx.areas.close_all_at_stop();
  try {
    ctx.console->release();
  } catch (...) {
  }
  try {
    ctx.channels.close_all();
  } catch (...) {
  }
  ctx.errors = &ctx.error_report;
}

int run_to_stop(RunContext& ctx, const std::function<void(RunContext&)>& routine) {
  try {
    routine(ctx);
  } catch (const RunStop& s) {
    ctx.exit_code = s.exit_code;
  } catch (...) {
    stop(ctx);
    throw;
  }
  stop(ctx);
  if (const int signal_number = ctx.console->take_break()) {
    if (ctx.exit_code == 0) ctx.exit_code = exit_code_of_break(signal_number);
  }
  return ctx.exit_code;
}

}  // namespace zolm
