#include "import/line_table.h"

#include "import/field_read.h"

namespace zolm {

std::string line_tag(store::WorkAreas& areas) { return read_field_text(areas, "FIELDN"); }

std::string line_text(store::WorkAreas& areas) { return read_field_text(areas, "DATA"); }

}  // namespace zolm
