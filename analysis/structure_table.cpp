/*
 * Makes "temp.dbf" from nothing. The old file is erased first, so the appended rows never follow
 * leftover ones.
 */
#include "analysis/structure_table.h"

#include "runtime/run_context.h"
#include "store/table_ops.h"

namespace zolm {

void new_structure_table(RunContext& ctx, const std::vector<store::StructureRow>& rows) {
  ctx.files.FERASE("temp.dbf");
  store::create_structure_table(ctx.areas, "temp");
  store::append_structure_rows(ctx.areas, rows);
}

}  // namespace zolm
