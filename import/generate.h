// GENERATE: creates the working tables of the import empty, each from the
// structure table "temp", then erases "temp.dbf" and runs the full reset.
#pragma once

#include "runtime/run_context.h"

namespace zolm {

void GENERATE(RunContext& run);

}  // namespace zolm
