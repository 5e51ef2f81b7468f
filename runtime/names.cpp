#include "runtime/names.h"

#include "store/table_ops.h"

namespace zolm {

Value name_value(store::WorkAreas& areas, const Variables& variables, std::string_view name) {
  ErrorRecord error = store::unknown_name_error(name);
  for (;;) {
    if (const int n = store::field_number(areas, name)) return areas.current().read_field(n);
    if (const Value* v = variables.find(name)) return *v;
    if (areas.services().errors.raise(error) != Choice::Retry) return Value::of_text("");
  }
}

}  // namespace zolm
