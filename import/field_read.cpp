#include "import/field_read.h"

#include "runtime/names.h"
#include "runtime/variables.h"

namespace zolm {

Value read_named_field(store::WorkAreas& areas, std::string_view name) {
  // The import's names are its line table's fields: looked up as any plain
  // name, with no working variable to fall back on.
  const Variables no_variables;
  return name_value(areas, no_variables, name);
}

}  // namespace zolm
