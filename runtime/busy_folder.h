// The refusal of a run whose folder another run is using.
#pragma once

#include <string_view>

#include "platform/folder_lock.h"

namespace zolm {

struct RunContext;

inline constexpr std::string_view kBusyFolderText = "Another run is using this folder.";
inline constexpr int kBusyFolderExitCode = 4;

// When another run holds the folder's lock: clears the screen, shows
// kBusyFolderText at row 12, column 1 (it stays visible after the end), writes
// it with a LF to standard error and ends the run at once (RunStop with exit
// code 4) before anything is written. Otherwise does nothing.
void refuse_busy_folder(RunContext& ctx, const platform::FolderLock& lock);

}  // namespace zolm
