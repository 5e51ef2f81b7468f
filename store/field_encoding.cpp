/*
 * Converts between a field's bytes in a record and a Value: numeric fields go through the
 * number-text routines, and other fields are read or written as plain text.
 */
#include "store/field_encoding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/number_text.h"

namespace zolm::store {

Value decode_field(const Field& field, std::string_view bytes) {
  if (field.type != 'N') return Value::of_text(std::string(bytes));
  Value v = text_to_number(bytes);
  // With decimals, the integer width is the field width less the decimals and the point, so an N
  // field of width 8 with 2 decimals gives 5 and 2.
  if (field.decimals > 0) return Value::of_real(v.as_double(), field.width - field.decimals - 1, field.decimals);
  if (v.kind == Value::Kind::Whole) return Value::of_whole(v.whole, field.width);
  return Value::of_real(v.real, field.width, 0);
}

EncodeFault encode_field(const Field& field, const Value& v, char* dst) {
  const std::size_t width = static_cast<std::size_t>(field.width);
  if (field.type == 'N') {
    if (!v.is_number()) return EncodeFault::WrongType;
    if (!write_number_text(v, field.width, field.decimals, dst)) {
      // The asterisks fill the whole width.
      std::memset(dst, '*', width);
      return EncodeFault::TooWide;
    }
    return EncodeFault::None;
  }
  if (!v.is_text()) return EncodeFault::WrongType;
  const std::size_t take = std::min(width, v.text.size());
  std::memcpy(dst, v.text.data(), take);
  std::memset(dst + take, ' ', width - take);
  return EncodeFault::None;
}

}  // namespace zolm::store
