/*
 * Arithmetic on Values: add, subtract and multiply stay exact in 64-bit wholes when both operands
 * are whole and the result fits. On overflow, or when either operand is real, they compute in
 * double and return a real sized by real_result_width. Decimals are the larger of the operands'
 * for add and subtract and their sum for multiply; divide always yields kDivisionDecimals.
 */
#include "core/arithmetic.h"

#include <algorithm>
#include <cstdint>

namespace zolm {
namespace {

Value real_result(double v, int decimals) {
  return Value::of_real(v, real_result_width(v), decimals);
}

bool both_whole(const Value& a, const Value& b) {
  return a.kind == Value::Kind::Whole && b.kind == Value::Kind::Whole;
}

}  // namespace

Value add(const Value& a, const Value& b) {
  if (both_whole(a, b)) {
    std::int64_t r;
    // The builtin reports overflow; INT64_MAX + 1 then falls back to a double with 0 decimals,
    // which is no longer exact past 2^53.
    if (!__builtin_add_overflow(a.whole, b.whole, &r)) return Value::of_whole(r);
    return real_result(a.as_double() + b.as_double(), 0);
  }
  return real_result(a.as_double() + b.as_double(), std::max(a.decimals, b.decimals));
}

Value subtract(const Value& a, const Value& b) {
  if (both_whole(a, b)) {
    std::int64_t r;
    if (!__builtin_sub_overflow(a.whole, b.whole, &r)) return Value::of_whole(r);
    return real_result(a.as_double() - b.as_double(), 0);
  }
  return real_result(a.as_double() - b.as_double(), std::max(a.decimals, b.decimals));
}

Value multiply(const Value& a, const Value& b) {
  if (both_whole(a, b)) {
    std::int64_t r;
    if (!__builtin_mul_overflow(a.whole, b.whole, &r)) return Value::of_whole(r);
    return real_result(a.as_double() * b.as_double(), 0);
  }
  // Decimals add up: 1.25 (2 decimals) times 0.5 (1 decimal) gives 0.625 with 3.
  return real_result(a.as_double() * b.as_double(), a.decimals + b.decimals);
}

Value divide(const Value& a, const Value& b) {
  // Division always goes through double, even for two wholes, so 7 / 2 gives the real 3.5, not 3.
  return real_result(a.as_double() / b.as_double(), kDivisionDecimals);
}

}  // namespace zolm
