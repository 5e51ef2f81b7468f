// Opening a working table emptied, as the passes begin: every record marked
// deleted, then the pack.
#pragma once

#include <string>

#include "store/work_areas.h"

namespace zolm {

// Selects the area, opens the table there, deletes every record and packs.
void open_emptied(store::WorkAreas& areas, int area, const std::string& table);

}  // namespace zolm
