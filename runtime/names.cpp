#include "runtime/names.h"

#include <optional>

#include "core/text.h"
#include "runtime/run_context.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

const Variables& no_variables() {
  static const Variables none;
  return none;
}

}  // namespace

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

Value read_named_field(store::WorkAreas& areas, std::string_view name) {
  return name_value(areas, no_variables(), name);
}

NamedField::NamedField(std::string_view name) : name_(upper(name)) {}

int NamedField::number(store::WorkAreas& areas) {
  const store::TableFile* table = areas.current().table();
  if (table == nullptr) return 0;
  const std::vector<store::Field>& fields = table->fields();
  if (number_ >= 1 && static_cast<std::size_t>(number_) <= fields.size() &&
      fields[static_cast<std::size_t>(number_ - 1)].name == name_) {
    return number_;
  }
  number_ = table->field_number(name_);
  return number_;
}

Value NamedField::read(store::WorkAreas& areas, const Variables& variables) {
  if (const int n = number(areas)) return areas.current().read_field(n);
  return name_value(areas, variables, name_);
}

Value NamedField::read(store::WorkAreas& areas) { return read(areas, no_variables()); }

Value NamedField::read(RunContext& ctx) { return read(ctx.areas, ctx.variables); }

std::string_view NamedField::text(store::WorkAreas& areas, const Variables& variables) {
  if (const int n = number(areas)) {
    store::TableFile* table = areas.current().table();
    if (table->fields()[static_cast<std::size_t>(n - 1)].type == 'C') return table->field_bytes(n);
  }
  read_ = read(areas, variables);
  return read_.text;
}

std::string_view NamedField::text(store::WorkAreas& areas) { return text(areas, no_variables()); }

std::string_view NamedField::text(RunContext& ctx) { return text(ctx.areas, ctx.variables); }

void NamedField::write(store::WorkAreas& areas, const Value& value) {
  if (const int n = number(areas)) {
    areas.current().write_field(n, value);
    return;
  }
  store::write_field(areas, name_, value);
}

void NamedField::write_text(store::WorkAreas& areas, std::string_view text) {
  if (const int n = number(areas)) {
    const store::Field& field = areas.current().table()->fields()[static_cast<std::size_t>(n - 1)];
    if (field.type == 'C') text = cut_to_width(text, static_cast<std::size_t>(field.width));
    areas.current().write_field(n, Value::of_text(std::string(text)));
    return;
  }
  store::write_field(areas, name_, Value::of_text(std::string(text)));
}

}  // namespace zolm
