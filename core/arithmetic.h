// Arithmetic on numbers with the shapes (kind, width, decimals) its results carry.
#pragma once

#include "core/value.h"

namespace zolm {

// The division result's fixed number of decimals.
inline constexpr int kDivisionDecimals = 2;

// Width of a floating-point result: 10, or 20 for values above
// 9,999,999,999 or below -999,999,999.
inline int real_result_width(double v) {
  return (v > 9999999999.0 || v < -999999999.0) ? 20 : 10;
}

// Two whole numbers give a whole number of width 10 (a result that would pass
// the 64-bit range continues as floating point with 0 decimals). With a
// floating-point operand the result is floating-point: + and - keep the larger
// of the operands' decimals, * their sum. Operands must be numbers.
Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);

// Always floating-point with 2 decimals. A zero divisor gives the IEEE result
// (infinity or not-a-number), which the number-to-text conversion shows as
// asterisks.
Value divide(const Value& a, const Value& b);

}  // namespace zolm
