// The common stop of every way the run ends.
#pragma once

namespace zolm {

struct RunContext;

// Closes the open tables, hands the console back and closes the echo file
// (with its end byte) and the print file. Never throws.
void stop(RunContext& ctx) noexcept;

}  // namespace zolm
