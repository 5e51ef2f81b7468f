// The common stop of every way the run ends.
#pragma once

#include <functional>

namespace zolm {

struct RunContext;

// Closes the open tables, hands the console back and closes the echo file
// (with its end byte) and the print file. Never throws.
void stop(RunContext& ctx) noexcept;

// Runs the routine, then the stop, whichever way the routine ends, and gives
// the exit code: 0 after a normal end, else the code that Quit or the cancel
// unwound with. A break signal that came after the last key read or keyboard
// check still tells: the code is then 128 + its number.
int run_to_stop(RunContext& ctx, const std::function<void(RunContext&)>& routine);

}  // namespace zolm
