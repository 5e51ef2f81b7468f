/*
 * Checks the kind, value, width and decimals that add, subtract, multiply and divide give, then
 * how a zero divisor and a chained quantile formula come out as field text through str and
 * number_to_text. Whole operands give a whole result until the 64-bit range is passed, and any
 * division gives a real with 2 decimals. Mixed real results keep the larger decimals for add and
 * subtract and the sum of decimals for multiply, and the width goes from 10 to 20 past the bounds
 * in the table.
 */
#include "core/arithmetic.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/number_text.h"

namespace zolm {
namespace {

// One table row: a result computed when the table is built, and the shape it must have.
struct ShapeCase {
  Value result;
  Value::Kind kind;
  double value;
  int width;
  int decimals;
};

TEST(Arithmetic, ResultShapes) {
  const Value w7 = Value::of_whole(7);
  const Value w2 = Value::of_whole(2);
  const Value r1 = Value::of_real(1.5, 10, 1);
  const Value r3 = Value::of_real(0.125, 10, 3);
  constexpr auto W = Value::Kind::Whole;
  constexpr auto R = Value::Kind::Real;
  // Operands at the int64 edge make each whole result step just past the 64-bit range.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const ShapeCase cases[] = {
      {add(w7, w2), W, 9, 10, 0},
      {subtract(w2, w7), W, -5, 10, 0},
      {multiply(w7, w2), W, 14, 10, 0},
      {divide(w7, w2), R, 3.5, 10, 2},
      {divide(Value::of_whole(6), w2), R, 3, 10, 2},  // a division is never whole
      {add(w7, r1), R, 8.5, 10, 1},
      {add(r1, r3), R, 1.625, 10, 3},
      {subtract(r3, r1), R, -1.375, 10, 3},
      {multiply(r1, r3), R, 0.1875, 10, 4},
      {multiply(w2, r1), R, 3, 10, 1},
      {divide(r1, r3), R, 12, 10, 2},
      // Width 20 above 9,999,999,999 or below -999,999,999.
      {divide(Value::of_whole(99999999990), Value::of_whole(10)), R, 9999999999, 10, 2},
      {divide(Value::of_whole(99999999999), Value::of_whole(10)), R, 9999999999.9, 20, 2},
      {divide(Value::of_whole(-999999999), Value::of_whole(1)), R, -999999999, 10, 2},
      {divide(Value::of_whole(-1999999999), Value::of_whole(2)), R, -999999999.5, 20, 2},
      // A whole result past the 64-bit range continues in floating point.
      {add(Value::of_whole(kMax), Value::of_whole(1)), R, 9223372036854775808.0, 20, 0},
      {subtract(Value::of_whole(-kMax), Value::of_whole(2)), R, -9223372036854775809.0, 20, 0},
      {multiply(Value::of_whole(kMax), w2), R, 18446744073709551614.0, 20, 0},
  };
  // The case index in each message tells which row failed, since all four fields are compared per
  // row.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ShapeCase& c = cases[i];
    EXPECT_EQ(c.result.kind, c.kind) << "case " << i;
    EXPECT_EQ(c.result.as_double(), c.value) << "case " << i;
    EXPECT_EQ(c.result.width, c.width) << "case " << i;
    EXPECT_EQ(c.result.decimals, c.decimals) << "case " << i;
  }
}

TEST(Arithmetic, ZeroDivisorShowsAsAsterisks) {
  const Value q = divide(Value::of_whole(1), Value::of_whole(0));
  EXPECT_EQ(str(q), std::string(20 + 2 + 1, '*'));  // infinity is above the 20-wide bound
  // 0 / 0 in an N(7,2) field fills all seven places with asterisks.
  EXPECT_EQ(number_to_text(divide(Value::of_whole(0), Value::of_whole(0)), 7, 2).text, "*******");
}

// The quantile of rank n among N: 100 * (N - n) / N + 1 / (2 * N), written
// into an N(7,2) field.
std::string quantile_text(std::int64_t N, std::int64_t n) {
  // Worked example for N = 3, n = 1: 100 * 2 = 200, 200 / 3 = 66.666..., 1 / (2 * 3) = 0.1666...,
  // and the sum 66.8333 is written as "  66.83".
  const Value hundred_times = multiply(Value::of_whole(100), Value::of_whole(N - n));
  const Value q = add(divide(hundred_times, Value::of_whole(N)),
                      divide(Value::of_whole(1), multiply(Value::of_whole(2), Value::of_whole(N))));
  return number_to_text(q, 7, 2).text;
}

TEST(Arithmetic, QuantilesComputedAndWrittenAsTheFieldShowsThem) {
  EXPECT_EQ(quantile_text(3, 1), "  66.83");
  EXPECT_EQ(quantile_text(3, 2), "  33.50");
  EXPECT_EQ(quantile_text(3, 3), "   0.17");
  const char* seven[] = {"  85.79", "  71.50", "  57.21", "  42.93", "  28.64", "  14.36", "   0.07"};
  // For N = 7, n = 1: 600 / 7 = 85.714 plus 1 / 14 = 0.0714 gives 85.786, shown as "  85.79".
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(quantile_text(7, n), seven[n - 1]) << n;
  EXPECT_EQ(quantile_text(8, 4), "  50.06");
  EXPECT_EQ(quantile_text(4, 3), "  25.13");
  EXPECT_EQ(quantile_text(100, 100), "   0.01");
  // The last rank of 100 adds 1 / 200 = 0.005, which rounds up to 0.01, while 1 / 202 is about
  // 0.00495 and gives 0.00.
  EXPECT_EQ(quantile_text(101, 101), "   0.00");
}

}  // namespace
}  // namespace zolm
