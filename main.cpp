// Start, run MAIN, stop, exit code.
#include "platform/break_signal.h"
#include "platform/console_backend.h"
#include "platform/folder_lock.h"
#include "platform/standard_error.h"
#include "run/main_routine.h"
#include "runtime/busy_folder.h"
#include "runtime/keyboard.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"

int main() {
  using namespace zolm;
  platform::open_standard_streams();
  platform::install_break_handlers();

  // One run per folder: the lock is tried before anything is written and,
  // when taken, held until the process ends (after everything is closed).
  const platform::FolderLock folder_lock(".");

  // Start: the console taken over as the screen; the settings and GETLIST
  // start as RunContext builds them; then the error report becomes the handler.
  RunContext ctx(platform::open_console());
  const int exit_code = run_to_stop(ctx, [&folder_lock](RunContext& run) {
    refuse_busy_folder(run, folder_lock);
    main_routine(run);
  });
  // Everything is closed: a break signal now ends the process at once, and
  // one that came since the stop still tells.
  const int late_signal = platform::end_break_handling();
  return exit_code == 0 && late_signal != 0 ? exit_code_of_break(late_signal) : exit_code;
}
