#include "import/line_table.h"

#include "import/field_read.h"

namespace zolm {

std::string line_tag(store::WorkAreas& areas) { return read_named_field(areas, "FIELDN").text; }

std::string line_text(store::WorkAreas& areas) { return read_named_field(areas, "DATA").text; }

}  // namespace zolm
