// How a value is held in the bytes of a character or numeric field of a
// record (the layout is in table_file.h): texts cut or padded with blanks to
// the width, numbers right-aligned in the width with the field's decimals.
// Memo fields hold a block number of the memo file instead (memo_field.h).
#pragma once

#include <string_view>

#include "core/value.h"
#include "store/field.h"

namespace zolm::store {

// A numeric field (type 'N') reads as a number of the field's shape: the
// width and decimals of the field, not of the digits found; any other field
// reads as its bytes.
Value decode_field(const Field& field, std::string_view bytes);

// What an encode could not do; the caller raises the matching error.
enum class EncodeFault { None, WrongType, TooWide };

// Writes v into the field's bytes at dst. A numeric field takes a number (a
// text leaves the field as it was: WrongType); one that does not fit leaves
// asterisks (TooWide). Any other field takes a text, cut or padded with
// blanks; a number leaves it as it was (WrongType).
EncodeFault encode_field(const Field& field, const Value& v, char* dst);

}  // namespace zolm::store
