#include "import/field_read.h"

#include <string>

#include "store/table_ops.h"

namespace zolm {

Value read_named_field(store::WorkAreas& areas, std::string_view name) {
  for (;;) {
    const int n = store::field_number(areas, name);
    if (n != 0) return areas.current().read_field(n);
    ErrorRecord error;
    error.subsystem = "BASE";
    error.generic_code = 14;
    error.subcode = 1003;
    error.description = "Variable does not exist";
    error.operation = std::string(name);
    error.can_retry = true;
    areas.services().errors.raise(error);
  }
}

}  // namespace zolm
