#include "runtime/names.h"

#include <string>

#include "store/table_ops.h"

namespace zolm {

Value name_value(store::WorkAreas& areas, const Variables& variables, std::string_view name) {
  ErrorRecord error;
  error.subsystem = "BASE";
  error.generic_code = 14;
  error.subcode = 1003;
  error.description = "Variable does not exist";
  error.operation = std::string(name);
  error.can_retry = true;
  for (;;) {
    if (const int n = store::field_number(areas, name)) return areas.current().read_field(n);
    if (const Value* v = variables.find(name)) return *v;
    if (areas.services().errors.raise(error) != Choice::Retry) return Value::of_text("");
  }
}

}  // namespace zolm
