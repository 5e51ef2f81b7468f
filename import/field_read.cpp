/*
 * Reads and writes a field of the current area's record by its name. NamedField keeps the field's
 * number from its last lookup and, before each use, checks that the table still holds a field of
 * that name at that place. When there is no such field, it falls back to the name-based routines.
 * Character fields are read as their stored bytes, and other types go through Value.
 */
#include "import/field_read.h"

#include "core/text.h"
#include "runtime/names.h"
#include "runtime/variables.h"
#include "store/table_ops.h"

namespace zolm {

Value read_named_field(store::WorkAreas& areas, std::string_view name) {
  // The import's names are its line table's fields: looked up as any plain
  // name, with no working variable to fall back on.
  const Variables no_variables;
  return name_value(areas, no_variables, name);
}

NamedField::NamedField(std::string_view name) : name_(upper(name)) {}

int NamedField::number(store::WorkAreas& areas) {
  const store::TableFile* table = areas.current().table();
  if (table == nullptr) return 0;
  const std::vector<store::Field>& fields = table->fields();
  // The cached number is reused only while it lies within the table's fields and that field still
  // carries the name. Otherwise the table is searched again, and a result of 0 (no such field) is
  // cached as well.
  if (number_ >= 1 && static_cast<std::size_t>(number_) <= fields.size() &&
      fields[static_cast<std::size_t>(number_ - 1)].name == name_) {
    return number_;
  }
  number_ = table->field_number(name_);
  return number_;
}

Value NamedField::read(store::WorkAreas& areas) {
  if (const int n = number(areas)) return areas.current().read_field(n);
  return read_named_field(areas, name_);
}

std::string_view NamedField::text(store::WorkAreas& areas) {
  if (const int n = number(areas)) {
    store::TableFile* table = areas.current().table();
    if (table->fields()[static_cast<std::size_t>(n - 1)].type == 'C') return table->field_bytes(n);
  }
  read_ = read(areas);
  return read_.text;
}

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
