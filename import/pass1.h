// Pass 1: one `core` record per article of the line table, with the article
// key "n" + k, the one-line fields and the counts TC and NREF.
#pragma once

#include "store/work_areas.h"

namespace zolm {

// Empties `core` in area 2, walks `data` in area 1 from the first line whose
// tag holds "PT" and appends one `core` record per article start line that
// has a line after it. Leaves `data` open in area 1 and `core` in area 2.
void build_article_table(store::WorkAreas& areas);

}  // namespace zolm
