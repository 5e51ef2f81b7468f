#include "core/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/arithmetic.h"

namespace zolm {
namespace {

// The most significant digits a floating-point number is shown with.
constexpr int kSignificantDigits = 16;

// Layout of a text of width W with D decimals: with D > 0 the point stands at
// position P = W - D - 1 and the integer part (with its sign) has the R = P
// positions left of it; with D = 0 there is no point and R = W.
struct Frame {
  int width;
  int decimals;
  int point;  // P; meaningful only when decimals > 0
  int integer_positions;  // R
};

Frame frame_of(int width, int decimals) {
  if (decimals < 0) decimals = 0;
  const int point = width - decimals - 1;
  return {width, decimals, point, decimals > 0 ? point : width};
}

bool fail(char* out, int width) {
  std::memset(out, '*', static_cast<std::size_t>(width));
  return false;
}

// A digit read from a value that should be a whole number: the whole part of
// x + 0.01, which absorbs a representation error just below the whole number.
int digit_of(double x) { return static_cast<int>(x + 0.01); }

// The next decimal digit of a fraction f (0 <= f < 1): f becomes the fraction
// of f * 10 and the digit is its whole part.
int next_fraction_digit(double& f) {
  const double scaled = f * 10;
  const double whole = std::trunc(scaled);
  f = scaled - whole;
  return static_cast<int>(whole);
}

bool write_whole(std::int64_t n, const Frame& fr, char* out) {
  if (fr.integer_positions < 1) return fail(out, fr.width);
  std::memset(out, ' ', static_cast<std::size_t>(fr.width));
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  int pos = fr.integer_positions - 1;
  do {
    if (pos < 0) return fail(out, fr.width);
    out[pos--] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) {
    if (pos < 0) return fail(out, fr.width);
    out[pos] = '-';
  }
  if (fr.decimals > 0) {
    out[fr.point] = '.';
    std::memset(out + fr.point + 1, '0', static_cast<std::size_t>(fr.decimals));
  }
  return true;
}

// Floating-point numbers: the digits are generated in double precision from
// the whole part and the fraction separately, at most 16 significant digits,
// then rounded at the last position shown.
bool write_real(double x, const Frame& fr, char* out) {
  const int W = fr.width;
  const int D = fr.decimals;
  const int P = fr.point;
  const int R = fr.integer_positions;
  if (!std::isfinite(x) || R < 1) return fail(out, W);
  std::memset(out, ' ', static_cast<std::size_t>(W));

  const bool negative = x < 0;  // a negative zero is not negative
  const double magnitude = std::fabs(x);
  double whole = std::trunc(magnitude);
  double fraction = magnitude - whole;

  // The position of the first significant digit, -1 while none is seen. A
  // first digit among the decimals puts it one position further left, so that
  // "first + 16" is always the position of the 16th significant digit.
  int first = -1;

  // Integer digits, right to left; a magnitude below 1 gives a single "0".
  for (int pos = R - 1;; --pos) {
    if (pos < 0) return fail(out, W);
    const double t = whole / 10 + 0.01;
    whole = std::trunc(t);
    const int digit = digit_of((t - whole) * 10);
    out[pos] = static_cast<char>('0' + digit);
    if (digit != 0) first = pos;
    if (whole < 1) break;
  }

  // Decimal digits, left to right, up to the 16th significant digit. The
  // positions right of the stop are zeroed by the rounding walk below.
  if (D > 0) {
    for (int pos = P + 1; pos < W; ++pos) {
      const int digit = next_fraction_digit(fraction);
      out[pos] = static_cast<char>('0' + digit);
      if (first < 0 && digit != 0) first = pos - 1;
      if (first >= 0 && pos - first >= kSignificantDigits) break;
    }
  }

  // Rounding decision from the next digit. zeros > 0 counts the positions
  // beyond the 16th significant digit; zeros < 0 tells how many of the 16 are
  // not shown.
  const int next = next_fraction_digit(fraction);
  int zeros = 0;
  bool round_up = next >= 5;
  if (first >= 0) {
    zeros = W - first - kSignificantDigits - (D > 0 ? 1 : 0);
    if (zeros < 0 && next == 4) {
      // A value stored just below a rounding boundary: a 4 followed by 9s up
      // to the 16th significant digit and a 17th digit of 2 or more counts as
      // a 5.
      const int further = -zeros;
      round_up = false;
      for (int i = 1; i <= further; ++i) {
        const int digit = next_fraction_digit(fraction);
        if (i == further) {
          round_up = digit >= 2;
        } else if (digit != 9) {
          break;
        }
      }
    }
  }

  // Walk from the right: zero the positions beyond the 16th significant digit
  // (the last one zeroed in the integer part or first decimal renews the
  // decision), then carry a round-up to the left.
  int pos = W - 1;
  while (zeros > 0 && pos >= 0) {
    if (D > 0 && pos == P) {
      --pos;
      continue;
    }
    if (D == 0 || pos <= P + 1) round_up = out[pos] >= '5';
    out[pos--] = '0';
    --zeros;
  }
  while (round_up) {
    if (pos < 0) return fail(out, W);
    if (D > 0 && pos == P) {
      --pos;
      continue;
    }
    char& c = out[pos];
    if (c == '9') {
      c = '0';
      --pos;
      continue;
    }
    if (c == ' ') {
      c = '1';
      first = pos;
    } else {
      ++c;
      if (first < 0) first = pos;
    }
    break;
  }

  // The sign goes left of the first significant digit; a magnitude below 1
  // shown as "0.dd" takes it left of that "0". All digits 0: no sign.
  if (negative && first >= 0) {
    const int sign = (D > 0 && first >= P) ? P - 2 : first - 1;
    if (sign < 0) return fail(out, W);
    out[sign] = '-';
  }
  if (D > 0) out[P] = '.';
  return true;
}

// Exact powers of ten as doubles (10^22 is the largest exact one).
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

double divide_by_power_of_ten(double v, int k) {
  while (k > kLargestExactPower) {
    v /= kPowersOfTen[kLargestExactPower];
    k -= kLargestExactPower;
  }
  return v / kPowersOfTen[k];
}

bool is_leading_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool write_number_text(const Value& number, int width, int decimals, char* out) {
  if (width < 1) return false;
  const Frame fr = frame_of(width, decimals);
  switch (number.kind) {
    case Value::Kind::Whole:
      return write_whole(number.whole, fr, out);
    case Value::Kind::Real:
      return write_real(number.real, fr, out);
    case Value::Kind::Text:
      break;
  }
  return fail(out, width);
}

NumberText number_to_text(const Value& number, int width, int decimals) {
  NumberText result;
  if (width < 1) {
    result.ok = false;
    return result;
  }
  result.text.resize(static_cast<std::size_t>(width));
  result.ok = write_number_text(number, width, decimals, result.text.data());
  return result;
}

std::string str(const Value& number) {
  const int decimals = number.decimals > 0 ? number.decimals : 0;
  const int width = decimals > 0 ? number.width + decimals + 1 : number.width;
  return number_to_text(number, width, decimals).text;
}

std::string str(const Value& number, int width) {
  return number_to_text(number, width < 1 ? 10 : width, 0).text;
}

Value text_to_number(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && is_leading_space(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  } else if (i < n && text[i] == '+') {
    ++i;
  }

  // The common case, a number field's text: at most ten characters in all,
  // digits up to the end or to a blank, no point anywhere. A whole number as
  // wide as the text, as the general reading below gives it.
  if (n <= 10) {
    std::int64_t v = 0;
    std::size_t j = i;
    while (j < n && text[j] >= '0' && text[j] <= '9') v = v * 10 + (text[j++] - '0');
    bool point = false;
    for (std::size_t k = j; k < n; ++k) point = point || text[k] == '.';
    if (!point) return Value::of_whole(negative ? -v : v, static_cast<int>(n));
  }

  // All digits taken (before and after the point) form one whole number that
  // continues in floating point once it would pass the 64-bit range.
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::uint64_t digits = 0;
  double big = 0;
  bool overflowed = false;
  int decimal_digits = 0;
  bool after_point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      const unsigned d = static_cast<unsigned>(c - '0');
      if (after_point) ++decimal_digits;
      if (overflowed) {
        big = big * 10 + d;
      } else if (digits > (kMax - d) / 10) {
        overflowed = true;
        big = static_cast<double>(digits) * 10 + d;
      } else {
        digits = digits * 10 + d;
      }
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }

  // A "." anywhere makes the result floating-point, even one after the
  // character that ended the number (only blanks and a sign precede the
  // digits, so the first "." of the text is the one that counts).
  const std::size_t point = text.find('.');
  const bool has_point = point != std::string_view::npos;

  Value result;
  if (has_point || overflowed) {
    double v = divide_by_power_of_ten(overflowed ? big : static_cast<double>(digits), decimal_digits);
    result = Value::of_real(negative ? -v : v, 0, 0);
  } else {
    const auto v = static_cast<std::int64_t>(digits);
    result = Value::of_whole(negative ? -v : v, 0);
  }

  const double value = result.as_double();
  const int before_point = static_cast<int>(has_point ? point : n);
  result.decimals = has_point ? static_cast<int>(n - point - 1) : 0;
  if (before_point > 10) {
    result.width = real_result_width(value);
  } else if (result.decimals == 0) {
    result.width = static_cast<int>(n);
  } else if (before_point == 0) {
    result.width = 1;
  } else if (before_point == 1 && negative && value != 0) {
    result.width = 2;
  } else {
    result.width = before_point;
  }
  return result;
}

}  // namespace zolm
