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
// decimals counts as 0), with this program's own digit generation and rounding:
// whole numbers exactly; floating-point numbers with at most 16 significant
// digits, rounded at the last place shown (a 4 there followed by 9s up to the
// 16th digit and a 17th digit of 2 or more counts as a 5, so values stored just
// below a half round up). A number that does not fit, a value that is not
// finite, or a text value gives width asterisks and ok = false. A width below 1
// gives an empty text and ok = false.
NumberText number_to_text(const Value& number, int width, int decimals);

// The same conversion written straight into out[0 .. width-1] (a record buffer
// or key), without allocating. Returns false when it wrote asterisks.
bool write_number_text(const Value& number, int width, int decimals, char* out);

// VAL and numeric field reads: leading blanks, TAB, CR, LF skipped, one sign,
// digits and one point; the first other character ends the number; no digits
// give 0. The result is floating-point when the text holds a "." anywhere or
// the digits pass the largest 64-bit whole number, else a whole number. Width
// and decimals follow the text's shape (decimals: characters after the first
// "."). Never fails.
Value text_to_number(std::string_view text);

// STR with the number's own width and decimals (width + decimals + 1
// characters when decimals > 0), and STR with a width and no decimals (a width
// below 1 counts as 10). A number that does not fit gives asterisks.
std::string str(const Value& number);
std::string str(const Value& number, int width);

}  // namespace zolm
