// The third step of SC09: the cited-year spectrum. `zolm2` counts the `cr`
// records of every cited year, filled with the missing years from the start
// of the smallest year's century; "zolm.dbf" holds them in year order; and
// `median` adds each year's deviation from the median of the five years
// around it.
#pragma once

namespace zolm {

struct RunContext;

// Leaves `median` open in work area 1 (every year, MEDIAN written, QUANTILE
// blank) for the year window, which goes on without a reset.
void build_year_spectrum(RunContext& ctx);

}  // namespace zolm
