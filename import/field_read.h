// Reading a field of the current work area by name, as the program's
// expressions do.
#pragma once

#include <string_view>

#include "core/value.h"
#include "store/work_areas.h"

namespace zolm {

// The named field of the current area's current record (blank on the phantom
// record). Without such a field the name is an unknown variable: BASE/1003
// "Variable does not exist" with Quit and Retry; Retry looks again.
Value read_named_field(store::WorkAreas& areas, std::string_view name);

}  // namespace zolm
