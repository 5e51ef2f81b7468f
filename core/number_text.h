// The number-to-text and text-to-number conversions of fields, keys, STR and VAL.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace zolm {

struct NumberText {
  std::string text;  // exactly width characters; width asterisks on failure
  bool ok = true;
};

// Right-aligned decimal text of the given width and decimals (a negative
// decimals counts as 0), with this program's own digit generation and rounding.
NumberText number_to_text(const Value& number, int width, int decimals);

// VAL: leading blanks, TAB, CR, LF skipped, a sign, digits, one point; the
// first other character ends it; no digits give 0. Never fails.
Value text_to_number(std::string_view text);

// STR with the number's own width and decimals, and STR with a width.
std::string str(const Value& number);
std::string str(const Value& number, int width);

}  // namespace zolm
