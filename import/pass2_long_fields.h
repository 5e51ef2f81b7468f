// Pass 2: the fields of `core` that run over several lines, joined, and the
// people tables `au`, `af` and `em`, one row per author, full-name and e-mail
// line.
#pragma once

#include "store/work_areas.h"

namespace zolm {

// Opens `data` (area 1) and `core` (area 2, as pass 1 left it) and empties
// `au`, `af`, `em` (areas 3, 4, 5); walks `data` from the first article start
// line keeping `core` in step, joins TI, SC, WC, ID, DE, RP, FU, FX, SO and AB
// into the article's record (each written once, when its join ends) and
// appends the people rows; ends with the order `au` over `af` (area 4). The
// caller's full reset follows.
void fill_long_fields_and_people(store::WorkAreas& areas);

}  // namespace zolm
