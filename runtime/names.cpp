#include "runtime/names.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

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

namespace {

// Whether two texts of the same length n hold the same bytes: a field name is
// at most a few bytes long, compared by two overlapping words instead of a
// call to memcmp (this runs at every field access by a NamedField).
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
    if (n > 16) return std::memcmp(a + 8, b + 8, n - 8) == 0;
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
  }
  if (n >= 4) {
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    if (x != y) return false;
    std::memcpy(&x, a + n - 4, 4);
    std::memcpy(&y, b + n - 4, 4);
    return x == y;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// Out of line, so that field() stays small enough to be inlined where the
// table is the one met last: another table's field is looked for at the
// number it had, its name checked, and else by its name.
[[gnu::noinline]] const store::Field* NamedField::look_up(store::TableFile* table) {
  const std::vector<store::Field>& fields = table->fields();
  const store::Field* f = nullptr;
  if (number_ >= 1 && static_cast<std::size_t>(number_) <= fields.size()) {
    const store::Field& at = fields[static_cast<std::size_t>(number_ - 1)];
    if (at.name.size() == name_.size() && same_bytes(at.name.data(), name_.data(), name_.size())) f = &at;
  }
  if (f == nullptr) {
    number_ = table->field_number(name_);
    f = number_ == 0 ? nullptr : &fields[static_cast<std::size_t>(number_ - 1)];
  }
  serial_ = table->serial();
  field_ = f;
  return f;
}

int NamedField::number(store::WorkAreas& areas) {
  store::TableFile* table = areas.current().table();
  if (table == nullptr) return 0;
  return field(table) == nullptr ? 0 : number_;
}

Value NamedField::read(store::WorkAreas& areas, const Variables& variables) {
  if (const int n = number(areas)) return areas.current().read_field(n);
  return name_value(areas, variables, name_);
}

Value NamedField::read(store::WorkAreas& areas) { return read(areas, no_variables()); }

Value NamedField::read(RunContext& ctx) { return read(ctx.areas, ctx.variables); }

// Out of line: the reads that are not of a character field.
[[gnu::noinline]] std::string_view NamedField::read_text(store::WorkAreas& areas, const Variables& variables) {
  read_ = read(areas, variables);
  return read_.text;
}

std::string_view NamedField::text(store::WorkAreas& areas, const Variables& variables) {
  if (store::TableFile* table = areas.current().table()) {
    const store::Field* f = field(table);
    if (f != nullptr && f->type == 'C') return table->bytes_of(*f);
  }
  return read_text(areas, variables);
}

std::string_view NamedField::read_text(store::WorkAreas& areas) { return read_text(areas, no_variables()); }

std::string_view NamedField::text(RunContext& ctx) { return text(ctx.areas, ctx.variables); }

void NamedField::write(store::WorkAreas& areas, const Value& value) {
  store::WorkArea& area = areas.current();
  if (store::TableFile* table = area.table(); table != nullptr && field(table) != nullptr) {
    area.write_field(number_, value);
    return;
  }
  write_by_name(areas, value);
}

// Out of line: a write where the current table has no field of the name.
[[gnu::noinline]] void NamedField::write_by_name(store::WorkAreas& areas, const Value& value) {
  store::write_field(areas, name_, value);
}

void NamedField::write_text(store::WorkAreas& areas, std::string_view text) {
  store::WorkArea& area = areas.current();
  if (store::TableFile* table = area.table()) {
    if (const store::Field* f = field(table)) {
      if (f->type == 'C') text = cut_to_width(text, static_cast<std::size_t>(f->width));
      area.write_field(number_, Value::of_text(std::string(text)));
      return;
    }
  }
  write_by_name(areas, Value::of_text(std::string(text)));
}

}  // namespace zolm
