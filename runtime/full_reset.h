// The full reset between the steps of the run.
#pragma once

namespace zolm {

struct RunContext;

// Closes every work area's table (work area 1 current), releases every working
// variable but GETLIST, empties GETLIST, switches echoing off and closes the
// echo file. Touches neither the screen nor any other setting.
void full_reset(RunContext& ctx);

}  // namespace zolm
