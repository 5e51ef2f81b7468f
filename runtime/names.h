// Plain names in the program's expressions: the field of that name in the
// current work area when it has one, else the working variable.
#pragma once

#include <string_view>

#include "core/value.h"
#include "runtime/variables.h"
#include "store/work_areas.h"

namespace zolm {

struct RunContext;

// Reads a plain name: the current area's field of that name (current record;
// blank on the phantom record), else the working variable; when neither
// exists, BASE/1003 "Variable does not exist" with Quit and Retry (Retry
// looks the name up again).
Value name_value(store::WorkAreas& areas, const Variables& variables, std::string_view name);
// The same with the run's work areas and working variables.
Value name_value(RunContext& ctx, std::string_view name);

}  // namespace zolm
