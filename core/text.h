// Text helpers: trims, A-Z case changes, substrings, searches and the bytewise
// comparisons. Texts are bytes (unsigned, never converted, no locale).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolm {

// Right: trailing blanks only. Left: leading blanks, TAB, CR and LF. Both: the
// two together. The results are views into the argument.
std::string_view trim_right(std::string_view s);
std::string_view trim_left(std::string_view s);
std::string_view trim_both(std::string_view s);

// The first `width` bytes of s (all of s when it is shorter), except that the
// cut never ends inside a UTF-8 character: when the first byte dropped is a
// continuation byte (0x80-0xBF) of a sequence that began before the cut, the
// cut moves back to that sequence's lead byte. A sequence is a lead byte
// 0xC2-0xDF, 0xE0-0xEF or 0xF0-0xF4 followed by exactly 1, 2 or 3
// continuation bytes, all present in s; a truncated sequence begins none, and
// a continuation byte after a complete sequence belongs to none. Any other
// bytes (a Latin-1 text, say) are cut at `width`.
std::string_view cut_to_width(std::string_view s, std::size_t width);

// Only the letters A-Z and a-z change; every other byte stays.
inline char upper_byte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
inline char lower_byte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
std::string upper(std::string_view s);
std::string lower(std::string_view s);
void make_upper(std::string& s);

// Substring by a 1-based start: 0 counts as 1, a negative start counts from
// the end (-1 is the last byte; one before the beginning counts as 1), a start
// past the end gives the empty text. A length of 0 or less gives the empty
// text; a length past the end is cut there. Without a length: to the end.
std::string_view substring(std::string_view s, std::int64_t start);
std::string_view substring(std::string_view s, std::int64_t start, std::int64_t length);

// Whether needle occurs in haystack, bytewise and case-sensitively; the empty
// text occurs in none.
bool contains(std::string_view haystack, std::string_view needle);

// 1-based position of the first or last occurrence of needle in haystack; 0
// when it is absent or empty.
std::int64_t first_position(std::string_view needle, std::string_view haystack);
std::int64_t last_position(std::string_view needle, std::string_view haystack);

// The plain comparison: byte by byte over the shorter length; when that part
// is equal, a left text at least as long as the right one counts as equal and
// a shorter one as smaller. Returns < 0, 0 or > 0.
int compare_text(std::string_view left, std::string_view right);

// Plain equality: left begins with right (so anything equals the empty text).
inline bool text_equal(std::string_view left, std::string_view right) {
  return compare_text(left, right) == 0;
}
// Exact equality: the same bytes and the same length.
inline bool text_exactly_equal(std::string_view left, std::string_view right) {
  return left == right;
}
inline bool text_less(std::string_view left, std::string_view right) {
  return compare_text(left, right) < 0;
}
inline bool text_less_or_equal(std::string_view left, std::string_view right) {
  return compare_text(left, right) <= 0;
}
inline bool text_greater(std::string_view left, std::string_view right) {
  return compare_text(left, right) > 0;
}
inline bool text_greater_or_equal(std::string_view left, std::string_view right) {
  return compare_text(left, right) >= 0;
}

}  // namespace zolm
