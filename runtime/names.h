// Plain names in the program's expressions: the field of that name in the
// current work area when it has one, else the working variable.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"
#include "runtime/variables.h"
#include "store/work_areas.h"

namespace zolm {

struct RunContext;

// Reads a plain name: the current area's field of that name (current record;
// blank on the phantom record), else the working variable; when neither
// exists, BASE/1003 "Variable does not exist" with Quit and Retry (Retry
// looks the name up again).
Value name_value(store::WorkAreas& areas, const Variables& variables, std::string_view name);
// The same with the run's work areas and working variables.
Value name_value(RunContext& ctx, std::string_view name);

// The named field of the current area's current record (blank on the phantom
// record), with no working variable to fall back on: the import's names are
// its tables' fields. Without such a field the name is an unknown variable:
// BASE/1003 "Variable does not exist" with Quit and Retry; Retry looks again.
Value read_named_field(store::WorkAreas& areas, std::string_view name);

// A field that a routine names in a loop: looked up by name once, then kept
// for the table it was found in (known by the table's serial); in another
// table, or one opened anew, it is found by its number as long as that table
// holds a field of that name at that place, else looked up again. Reads given no working variables behave as
// read_named_field, reads given them (or the run) as name_value; writes as
// store::write_field; errors included.
class NamedField {
 public:
  explicit NamedField(std::string_view name);

  Value read(store::WorkAreas& areas);
  Value read(store::WorkAreas& areas, const Variables& variables);
  Value read(RunContext& ctx);
  // The text of read(); for a character field its bytes as stored, without a
  // copy. Valid until the next operation on the table or on this field.
  std::string_view text(store::WorkAreas& areas) {
    if (store::TableFile* table = areas.current().table()) {
      const store::Field* f = field(table);
      if (f != nullptr && f->type == 'C') return table->bytes_of(*f);
    }
    return read_text(areas);
  }
  std::string_view text(store::WorkAreas& areas, const Variables& variables);
  std::string_view text(RunContext& ctx);
  void write(store::WorkAreas& areas, const Value& value);
  // Writes a text; into a character field cut to the field's width with
  // cut_to_width, so that the cut never splits a UTF-8 character.
  void write_text(store::WorkAreas& areas, std::string_view text);

 private:
  // The field's number in the current area's table, 0 when it has none.
  int number(store::WorkAreas& areas);
  // The table's field of this name (number_ then holds its number), null
  // when it has none.
  const store::Field* field(store::TableFile* table) {
    if (table->serial() == serial_) return field_;
    return look_up(table);
  }
  const store::Field* look_up(store::TableFile* table);  // field() for a table not met last
  // text() of a field that is not a character field, or of no field.
  std::string_view read_text(store::WorkAreas& areas, const Variables& variables);
  std::string_view read_text(store::WorkAreas& areas);  // without working variables
  // write() where the current table has no field of the name.
  void write_by_name(store::WorkAreas& areas, const Value& value);

  std::string name_;  // upper case, as tables keep their field names
  int number_ = 0;
  // The table the field was last found in, by its serial, and the field
  // found (null: that table has none): the same table gives the same field.
  std::uint64_t serial_ = 0;
  const store::Field* field_ = nullptr;
  Value read_;  // what text() read of a field that is not a character field
};

}  // namespace zolm
