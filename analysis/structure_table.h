// The structure table "temp.dbf" as the analyses make it afresh before they
// create a table from it.
#pragma once

#include <vector>

#include "store/schemas.h"

namespace zolm {

struct RunContext;

// Erases "temp.dbf", creates the structure table `temp` empty in the current
// area and appends one row per field.
void new_structure_table(RunContext& ctx, const std::vector<store::StructureRow>& rows);

}  // namespace zolm
