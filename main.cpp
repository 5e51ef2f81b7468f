// Start, run MAIN, stop, exit code.
#include "import/main_routine.h"
#include "platform/break_signal.h"
#include "platform/console_backend.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"

int main() {
  using namespace zolm;
  platform::install_break_handlers();

  // Start: the console taken over as the screen; the settings and GETLIST
  // start as RunContext builds them; then the error report becomes the handler.
  RunContext ctx(platform::open_console());
  return run_to_stop(ctx, main_routine);
}
