#include "import/line_table.h"

#include "import/field_read.h"
#include "store/table_ops.h"

namespace zolm {

LineTable::LineTable(store::WorkAreas& areas)
    : areas_(areas),
      tag_field_(store::field_number(areas, "FIELDN")),
      text_field_(store::field_number(areas, "DATA")) {}

std::string LineTable::read(int field, std::string_view name) {
  if (field == 0 || !areas_.current().in_use()) return read_field_text(areas_, name);
  return areas_.current().read_field(field).text;
}

}  // namespace zolm
