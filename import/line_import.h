// The line import: the normalised export "data2.txt" becomes the line table
// `data`, one record per line, with the three-character tag of each line in
// `FIELDN` and the rest of the line in `DATA`.
#pragma once

#include "store/work_areas.h"

namespace zolm {

// Selects area 1, opens `data`, empties it, appends "data2.txt" as fixed-width
// text, takes every line's tag into `FIELDN` and shifts its text by the three
// tag characters; ends at the top of `data`. The caller's full reset follows.
// Each line is split as it is appended; the records are those that a run
// taking every tag and then a run shifting every text would leave.
void import_lines(store::WorkAreas& areas);

}  // namespace zolm
