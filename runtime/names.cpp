#include "runtime/names.h"

#include <optional>

#include "runtime/run_context.h"
#include "store/table_ops.h"

namespace zolm {

Value name_value(store::WorkAreas& areas, const Variables& variables, std::string_view name) {
  // The error record is made only when the name is missing: this runs per
  // field read over every line of the import.
  std::optional<ErrorRecord> error;
  for (;;) {
    if (const int n = store::field_number(areas, name)) return areas.current().read_field(n);
    if (const Value* v = variables.find(name)) return *v;
    if (!error) error = store::unknown_name_error(name);
    if (areas.services().errors.raise(*error) != Choice::Retry) return Value::of_text("");
  }
}

Value name_value(RunContext& ctx, std::string_view name) { return name_value(ctx.areas, ctx.variables, name); }

}  // namespace zolm
