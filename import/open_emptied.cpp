/*
 * Empties a working table for a pass: opens it in the given area, marks every record deleted, then
 * packs.
 */
#include "import/open_emptied.h"

#include "store/table_ops.h"

namespace zolm {

void open_emptied(store::WorkAreas& areas, int area, const std::string& table) {
  // The area is selected first so that the use below opens the table in it.
  areas.select(area);
  areas.use(table);
  store::evaluate(areas, "MAIN", [&] { store::mark_deleted(areas); });
  store::pack(areas);
}

}  // namespace zolm
