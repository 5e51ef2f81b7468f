// SC09: the analyses routine that MAIN calls as its last step. It writes the
// category vector, the batch citation file and the cited-year spectrum, asks
// for the year window, ranks the years in it and returns, which ends the run.
#pragma once

namespace zolm {

struct RunContext;

void SC09(RunContext& ctx);

}  // namespace zolm
