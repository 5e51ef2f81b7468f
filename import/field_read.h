// Reading and writing a field of the current work area by name, as the
// program's expressions do.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"
#include "store/work_areas.h"

namespace zolm {

// The named field of the current area's current record (blank on the phantom
// record). Without such a field the name is an unknown variable: BASE/1003
// "Variable does not exist" with Quit and Retry; Retry looks again.
Value read_named_field(store::WorkAreas& areas, std::string_view name);

// A field that a routine names in a loop: looked up by name once, then found
// by its number as long as the current area's table still holds a field of
// that name at that place (another table, or one opened anew with another
// layout, is looked up again). Reads and writes behave as read_named_field
// and store::write_field, errors included.
class NamedField {
 public:
  explicit NamedField(std::string_view name);

  Value read(store::WorkAreas& areas);
  // The text of read(); for a character field its bytes as stored, without a
  // copy. Valid until the next operation on the table or on this field.
  std::string_view text(store::WorkAreas& areas);
  void write(store::WorkAreas& areas, const Value& value);
  // Writes a text; into a character field cut to the field's width with
  // cut_to_width, so that the cut never splits a UTF-8 character.
  void write_text(store::WorkAreas& areas, std::string_view text);

 private:
  // The field's number in the current area's table, 0 when it has none.
  int number(store::WorkAreas& areas);

  std::string name_;  // upper case, as tables keep their field names
  int number_ = 0;
  Value read_;  // what text() read of a field that is not a character field
};

}  // namespace zolm
