// The value type shared by fields, working variables and index keys.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace zolm {

// A text (bytes, never converted), a whole number (exact, 64-bit) or a
// floating-point number. Numbers carry the display width and decimals that
// the number-to-text conversion uses when no width is given.
struct Value {
  enum class Kind { Text, Whole, Real };

  Kind kind = Kind::Text;
  std::string text;
  std::int64_t whole = 0;
  double real = 0.0;
  int width = 0;
  int decimals = 0;

  static Value of_text(std::string t) {
    Value v;
    v.text = std::move(t);
    return v;
  }
  static Value of_whole(std::int64_t n, int width = 10) {
    Value v;
    v.kind = Kind::Whole;
    v.whole = n;
    v.width = width;
    return v;
  }
  static Value of_real(double x, int width = 10, int decimals = 2) {
    Value v;
    v.kind = Kind::Real;
    v.real = x;
    v.width = width;
    v.decimals = decimals;
    return v;
  }

  bool is_text() const { return kind == Kind::Text; }
  bool is_number() const { return kind != Kind::Text; }
  double as_double() const { return kind == Kind::Whole ? static_cast<double>(whole) : real; }
};

}  // namespace zolm
