// The last step of SC09: the year-window dialogue, the window applied to
// `median`, and each remaining year's quantile by its rank in descending
// count.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace zolm {

struct RunContext;

// 100 * (count - rank) / count + 1 / (2 * count), each division in double
// precision, the sum too (a floating-point number with 2 decimals).
Value quantile(std::int64_t count, std::int64_t rank);

// Expects `median` open in work area 1 (as the spectrum leaves it). Console
// output back on, the screen and the form over BYEAR and EYEAR, the years
// outside the window deleted and packed away, the order `zolm` on "-zolm",
// QUANTILE for every year, then a clear screen and the full reset.
void apply_year_window(RunContext& ctx);

}  // namespace zolm
