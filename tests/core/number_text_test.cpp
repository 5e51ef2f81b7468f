#include "core/number_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace zolm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ToTextCase {
  Value number;
  int width;
  int decimals;
  const char* text;  // expected; all asterisks means failure
};

Value real(double x) { return Value::of_real(x); }
Value whole(std::int64_t n) { return Value::of_whole(n); }

void expect_to_text(const ToTextCase& c) {
  const NumberText r = number_to_text(c.number, c.width, c.decimals);
  const std::string expected = c.text;
  const bool expect_ok = expected.find_first_not_of('*') != std::string::npos;
  const std::string shown = c.number.kind == Value::Kind::Whole
                                ? std::to_string(c.number.whole)
                                : std::to_string(c.number.real);
  EXPECT_EQ(r.text, expected) << shown << " W=" << c.width << " D=" << c.decimals;
  EXPECT_EQ(r.ok, expect_ok) << shown << " W=" << c.width << " D=" << c.decimals;

  // The in-place form writes the same bytes and nothing outside its width.
  std::string buffer(static_cast<std::size_t>(c.width) + 2, '#');
  EXPECT_EQ(write_number_text(c.number, c.width, c.decimals, buffer.data() + 1), expect_ok);
  EXPECT_EQ(buffer, "#" + expected + "#");
}

// The quantile field N(7,2). The values are the doubles as stored. Eight rows
// come out differently from a printf-style formatter: 0.285, 1.005, 2.675,
// 8.995, 20.025 and 99.005 are stored just below the half and the 16-digit
// rule rounds them up; 25.125 is an exact half and rounds up, not to even;
// -0.004 shows no sign.
TEST(NumberToText, QuantileFieldSevenWideTwoDecimals) {
  const ToTextCase cases[] = {
      {real(66.83333333333334), 7, 2, "  66.83"},
      {real(33.5), 7, 2, "  33.50"},
      {real(0.16666666666666666), 7, 2, "   0.17"},
      {real(85.78571428571428), 7, 2, "  85.79"},
      {real(71.5), 7, 2, "  71.50"},
      {real(57.214285714285715), 7, 2, "  57.21"},
      {real(42.92857142857142), 7, 2, "  42.93"},
      {real(28.642857142857146), 7, 2, "  28.64"},
      {real(14.357142857142858), 7, 2, "  14.36"},
      {real(0.07142857142857142), 7, 2, "   0.07"},
      {real(50.0625), 7, 2, "  50.06"},
      {real(25.125), 7, 2, "  25.13"},
      {real(20.025), 7, 2, "  20.03"},
      {real(63.575), 7, 2, "  63.58"},
      {real(99.005), 7, 2, "  99.01"},
      {real(2.675), 7, 2, "   2.68"},
      {real(0.285), 7, 2, "   0.29"},
      {real(1.005), 7, 2, "   1.01"},
      {real(8.995), 7, 2, "   9.00"},
      {real(99.995), 7, 2, " 100.00"},
      {real(0.0), 7, 2, "   0.00"},
      {real(-0.004), 7, 2, "   0.00"},
      {real(-0.005), 7, 2, "  -0.01"},
      {real(0.30000000000000004), 7, 2, "   0.30"},
  };
  for (const ToTextCase& c : cases) expect_to_text(c);
}

TEST(NumberToText, OtherShapes) {
  const ToTextCase cases[] = {
      // Whole numbers are exact and never rounded.
      {whole(-12), 9, 0, "      -12"},
      {whole(5), 7, 2, "   5.00"},
      {whole(12345), 4, 0, "****"},
      {whole(-1234), 4, 0, "****"},  // no room for the sign
      {whole(-123), 4, 0, "-123"},
      {whole(0), 1, 0, "0"},
      {whole(0), 3, 2, "***"},  // no place before the point
      {whole(7), 5, -3, "    7"},  // a negative decimals counts as 0
      {whole(std::numeric_limits<std::int64_t>::min()), 20, 0, "-9223372036854775808"},
      {whole(std::numeric_limits<std::int64_t>::max()), 19, 0, "9223372036854775807"},
      {whole(std::numeric_limits<std::int64_t>::min()), 19, 0, "*******************"},
      // Floating point in D = 0 rounds at the units.
      {real(2.5), 5, 0, "    3"},
      {real(-2.5), 5, 0, "   -3"},
      {real(123.456), 9, 0, "      123"},
      {real(0.4), 1, 0, "0"},
      {real(0.7), 1, 0, "1"},
      {real(-0.7), 1, 0, "*"},
      {real(-0.4), 2, 0, " 0"},  // all digits shown are 0: no sign
      // Just below a half: a 4 counts as a 5 when 9s follow up to the 16th
      // significant digit and the 17th is 2 or more; with all digits shown 0
      // there is no such correction.
      {real(2.4999999999999996), 5, 0, "    3"},   // 2.4 9{14} 5...
      {real(2.499999999999999), 5, 0, "    2"},    // 2.4 9{13} 1...
      {real(-1.4999999999999998), 5, 0, "   -2"},  // 1.4 9{14} 7...
      {real(12.499999999999993), 5, 0, "   13"},   // 12.4 9{13} 2...
      {real(12.499999999999991), 5, 0, "   12"},   // 12.4 9{13} 1...
      {real(12.49999999999999), 5, 0, "   12"},    // 12.4 9{12} 8...
      {real(12.344999999999994), 7, 2, "  12.35"},  // 12.344 9{12} 3...
      {real(12.344999999999992), 7, 2, "  12.34"},  // 12.344 9{11} 1...
      {real(0.49999999999999994), 1, 0, "0"},
      // Carry past the left end, and room for the sign.
      {real(9.999), 4, 2, "****"},
      {real(1234.5), 6, 1, "1234.5"},
      {real(-1234.5), 6, 1, "******"},
      {real(-0.5), 4, 2, "****"},
      {real(-0.5), 5, 2, "-0.50"},
      {real(-0.996), 7, 2, "  -1.00"},
      {real(-9.996), 7, 2, " -10.00"},
      {real(0.5), 3, 2, "***"},  // no place before the point
      {real(7.0), 5, -1, "    7"},
      // Values that are not finite fail.
      {real(kInf), 5, 0, "*****"},
      {real(-kInf), 7, 2, "*******"},
      {real(std::nan("")), 7, 2, "*******"},
      // At most 16 significant digits; the places after them are zeros.
      {real(1e20), 25, 0, "    100000000000000000000"},
      {real(1234567890.123456789), 20, 9, "1234567890.123457000"},
      {real(0.1234567890123456789), 22, 20, "0.12345678901234570000"},
      {real(-0.1234567890123456789), 23, 20, "-0.12345678901234570000"},
      {real(1e300), 20, 0, "********************"},
  };
  for (const ToTextCase& c : cases) expect_to_text(c);
}

TEST(NumberToText, WidthBelowOneGivesNothing) {
  const NumberText r = number_to_text(whole(1), 0, 0);
  EXPECT_EQ(r.text, "");
  EXPECT_FALSE(r.ok);
}

TEST(NumberToText, TextValueIsNotANumber) {
  const NumberText r = number_to_text(Value::of_text("12"), 4, 0);
  EXPECT_EQ(r.text, "****");
  EXPECT_FALSE(r.ok);
}

TEST(Str, UsesTheNumbersOwnShapeOrTheGivenWidth) {
  struct Case {
    std::string got;
    const char* text;
  };
  const Case cases[] = {
      {str(whole(1)), "         1"},
      {str(whole(2015), 4), "2015"},
      {str(Value::of_whole(17, 6)), "    17"},           // an N(6,0) field read
      {str(Value::of_real(20.025, 4, 2)), "  20.03"},     // an N(7,2) field read
      {str(Value::of_real(1.0 / 3)), "         0.33"},    // a division: 10 + 2 + 1 wide
      {str(whole(12345), 4), "****"},                     // no error, asterisks
      {str(whole(42), 0), "        42"},                  // a width below 1 counts as 10
      {str(real(2.5), 3), "  3"},                         // a width means no decimals
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.text);
}

struct ToNumberCase {
  const char* text;
  Value::Kind kind;
  double value;
  int width;
  int decimals;
};

constexpr Value::Kind W = Value::Kind::Whole;
constexpr Value::Kind R = Value::Kind::Real;

TEST(TextToNumber, ValueKindWidthAndDecimals) {
  const ToNumberCase cases[] = {
      {"", W, 0, 0, 0},
      {"  12", W, 12, 4, 0},
      {"12abc", W, 12, 5, 0},
      {"-3.5", R, -3.5, 2, 1},
      {" +7", W, 7, 3, 0},
      {"1.2.3", R, 1.2, 1, 3},
      {".5", R, 0.5, 1, 1},
      {"12a.34", R, 12, 3, 2},  // ends at "a", but a "." follows
      {"V391", W, 0, 4, 0},
      {"  -", W, 0, 3, 0},
      {"  1995", W, 1995, 6, 0},
      {"-.5", R, -0.5, 2, 1},
      {"-.0", R, 0, 1, 1},
      {" .5", R, 0.5, 1, 1},
      {"12.", R, 12, 3, 0},
      {"\t\r\n 5", W, 5, 5, 0},
      {"   20.03", R, 20.03, 5, 2},
      {"     17", W, 17, 7, 0},
      {"********", W, 0, 8, 0},
      {"        12", W, 12, 10, 0},
      {"           1", W, 1, 10, 0},        // more than 10 before the point
      {"12345678901", W, 12345678901.0, 20, 0},
      {"  -999999999", W, -999999999, 10, 0},
      {"  -1000000000", W, -1000000000, 20, 0},
      {"  -1000000000.5", R, -1000000000.5, 20, 1},
      // No exponents, no hexadecimal, no words: the first other character ends.
      {"1e5", W, 1, 3, 0},
      {"0x1A", W, 0, 4, 0},
      {"inf", W, 0, 3, 0},
      {"nan", W, 0, 3, 0},
      {"+-5", W, 0, 3, 0},
      {"--5", W, 0, 3, 0},
      {"1 2", W, 1, 3, 0},
      {"1 .5", R, 1, 2, 1},  // a point after the end still makes it real
      {"1995 ", W, 1995, 5, 0},
      {"-0", W, 0, 2, 0},
      {"", W, 0, 0, 0},
      {"1,5", W, 1, 3, 0},
      {"\xB2" "5", W, 0, 2, 0},
      // The digits form one whole number, divided by 10 to the decimals taken.
      {"0.1", R, 0.1, 1, 1},
      {"3.14159", R, 3.14159, 1, 5},
      {"0.000001", R, 0.000001, 1, 6},
      // Past the largest 64-bit whole number it goes on in floating point.
      {"9223372036854775807", W, 9223372036854775807.0, 20, 0},
      {"9223372036854775808", R, 9223372036854775808.0, 20, 0},
      {"-9223372036854775808", R, -9223372036854775808.0, 20, 0},
      {"99999999999999999999", R, 1e20, 20, 0},
  };
  for (const ToNumberCase& c : cases) {
    const Value v = text_to_number(c.text);
    EXPECT_EQ(v.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(v.as_double(), c.value) << '"' << c.text << '"';
    EXPECT_EQ(v.width, c.width) << '"' << c.text << '"';
    EXPECT_EQ(v.decimals, c.decimals) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, WholeNumbersStayExact) {
  EXPECT_EQ(text_to_number("9223372036854775807").whole, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(text_to_number("-9223372036854775807").whole,
            -std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(text_to_number("  -12").whole, -12);
}

TEST(TextToNumber, VeryLongDigitRunsStayFinite) {
  const std::string many_decimals = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(text_to_number(many_decimals).real, 0.0);
  const std::string long_both = std::string(400, '9') + "." + std::string(400, '9');
  EXPECT_FALSE(std::isnan(text_to_number(long_both).real));
}

TEST(TextToNumber, FieldTextReadsBackToTheWrittenValue) {
  const double values[] = {66.83333333333334, 0.07142857142857142, 20.025, -0.005, 99.995};
  for (double x : values) {
    const NumberText t = number_to_text(real(x), 7, 2);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(number_to_text(text_to_number(t.text), 7, 2).text, t.text) << x;
  }
}

}  // namespace
}  // namespace zolm
