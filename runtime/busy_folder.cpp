/*
 * Ends a run at once when another run holds the folder's lock, showing the refusal and writing it
 * to standard error.
 */
#include "runtime/busy_folder.h"

#include <string>

#include "platform/standard_error.h"
#include "runtime/run_context.h"

namespace zolm {

void refuse_busy_folder(RunContext& ctx, const platform::FolderLock& lock) {
  if (!lock.taken_by_another()) return;
  ctx.screen.clear();
  ctx.screen.positioned_output(12, 1, kBusyFolderText);
  platform::write_standard_error(std::string(kBusyFolderText) + "\n");
  throw RunStop{kBusyFolderExitCode};
}

}  // namespace zolm
