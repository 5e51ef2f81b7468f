// Rows appended by composing their bytes. A row is the blank record just
// appended, changed where the table holds it: each field is put into its
// bytes at most once, instead of by one write per field, and the table
// stores the record at its next commit as after any change. What the row
// cannot take (a field the table lacks, a value the field does not hold) is
// left for the field's own write after the row, which raises the error such
// a write raises. Inline: the steps that append rows so put several fields
// into each of many rows.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/text.h"
#include "core/value.h"
#include "runtime/names.h"
#include "store/field.h"
#include "store/field_encoding.h"
#include "store/table_file.h"
#include "store/table_ops.h"
#include "store/work_areas.h"

namespace zolm {

// A field of the table that receives the rows, as a place in a row's bytes.
class RowField {
 public:
  explicit RowField(std::string_view name) : name_(name), named_(name) {}

  // Looks the field up in the table the rows go to (none: no such field).
  void find(const store::TableFile* table) {
    field_.reset();
    if (table == nullptr) return;
    const int n = table->field_number(name_);
    if (n != 0) field_ = table->fields()[static_cast<std::size_t>(n - 1)];
  }

  // A text as a write of it as a value: into a character field its first
  // bytes up to the width (the row is blank after them already).
  void put_text(char* row, std::string_view text) {
    if (field_ && field_->type == 'C') {
      const std::size_t take = std::min(text.size(), static_cast<std::size_t>(field_->width));
      if (take > 0) std::memcpy(row + field_->offset, text.data(), take);
      return;
    }
    left_ = Value::of_text(std::string(text));
  }

  // A text as NamedField::write_text writes it: into a character field cut
  // to the width so that no UTF-8 character is split.
  void put_text_cut(char* row, std::string_view text) {
    if (field_ && field_->type == 'C') text = cut_to_width(text, static_cast<std::size_t>(field_->width));
    put_text(row, text);
  }

  // Any value, as the table's own write encodes it.
  void put(char* row, const Value& value) {
    if (field_ && store::encode_field(*field_, value, row + field_->offset) == store::EncodeFault::None) return;
    left_ = value;
  }

  // After the row is written: the write of what the row could not take.
  void write_left(store::WorkAreas& areas) {
    if (!left_) return;
    named_.write(areas, *left_);
    left_.reset();
  }

 private:
  std::string_view name_;  // upper case, as tables keep their field names
  NamedField named_;
  std::optional<store::Field> field_;
  std::optional<Value> left_;
};

// Appends a blank record to the table in the current area and gives its
// bytes, to be changed where they lie. Where the append left no record to
// change (its error answered with Default) the row is `scratch`, blank, and
// what is put into it is dropped as a write there would be; without a table
// (whose error the append raised) no field was found and nothing is put.
inline char* start_row(store::WorkAreas& areas, std::string& scratch) {
  store::append_blank(areas);
  store::TableFile* table = areas.current().table();
  if (table == nullptr) {
    scratch.clear();
    return scratch.data();
  }
  if (char* row = areas.current().record_to_change()) return row;
  scratch.assign(table->raw_record());
  return scratch.data();
}

// What each field left, written after the row.
inline void finish_row(store::WorkAreas& areas, std::span<RowField* const> fields) {
  for (RowField* field : fields) field->write_left(areas);
}

}  // namespace zolm
