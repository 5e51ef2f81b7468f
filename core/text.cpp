#include "core/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zolm {
namespace {

bool is_left_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a needle (not empty) first occurs in the haystack; npos when it does
// not. Field texts are padded with blanks, and a needle often begins with
// one (the element after a comma): the scan therefore looks for the
// needle's first byte that is not a blank, and compares the whole needle
// only where that byte stands.
std::size_t find_text(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  if (needle.size() == 1) {
    const void* hit = std::memchr(haystack.data(), needle[0], haystack.size());
    if (hit == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
  }
  std::size_t anchor = needle.find_first_not_of(' ');
  if (anchor == std::string_view::npos) anchor = 0;
  const char* const begin = haystack.data();
  const char* at = begin + anchor;
  const char* const last = begin + (haystack.size() - needle.size()) + anchor;
  while (at <= last) {
    const void* hit = std::memchr(at, needle[anchor], static_cast<std::size_t>(last - at) + 1);
    if (hit == nullptr) return std::string_view::npos;
    at = static_cast<const char*>(hit);
    if (std::memcmp(at - anchor, needle.data(), needle.size()) == 0) {
      return static_cast<std::size_t>(at - anchor - begin);
    }
    ++at;
  }
  return std::string_view::npos;
}

// Where a needle (not empty) last occurs in the haystack; npos when it does
// not. A needle that does not end in a blank cannot end in the haystack's
// trailing blanks, which are passed over eight at a time.
std::size_t rfind_text(std::string_view haystack, std::string_view needle) {
  if (needle.back() != ' ') haystack = trim_right(haystack);
  if (needle.size() > haystack.size()) return std::string_view::npos;
  const char first = needle[0];
  for (std::size_t at = haystack.size() - needle.size() + 1; at-- > 0;) {
    if (haystack[at] == first && std::memcmp(haystack.data() + at, needle.data(), needle.size()) == 0) return at;
  }
  return std::string_view::npos;
}


}  // namespace

std::string_view cut_to_width(std::string_view s, std::size_t width) {
  if (s.size() <= width) return s;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (!continuation(width)) return s.substr(0, width);
  // The lead byte can stand at most three bytes before the first byte dropped.
  for (std::size_t back = 1; back <= 3 && back <= width; ++back) {
    const std::size_t lead = width - back;
    if (continuation(lead)) continue;
    const unsigned char c = byte(lead);
    const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length <= back || lead + length > s.size()) break;
    for (std::size_t i = lead + 1; i < lead + length; ++i) {
      if (!continuation(i)) return s.substr(0, width);
    }
    return s.substr(0, lead);
  }
  return s.substr(0, width);
}

std::string_view trim_right(std::string_view s) {
  std::size_t end = s.size();
  // Field texts are mostly blank padding: 32 blanks at a time, then eight.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  const auto eight_at = [&](std::size_t at) {
    std::uint64_t eight;
    std::memcpy(&eight, s.data() + at, 8);
    return eight ^ kEightBlanks;  // 0 for eight blanks
  };
  while (end >= 32) {
    if ((eight_at(end - 32) | eight_at(end - 24) | eight_at(end - 16) | eight_at(end - 8)) != 0) break;
    end -= 32;
  }
  while (end >= 8) {
    const std::uint64_t other = eight_at(end - 8);
    if (other != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        // The byte at the highest address is the most significant one: the
        // last byte that is not a blank is the highest byte of `other` that
        // is not 0.
        return s.substr(0, end - 8 + static_cast<std::size_t>(63 - std::countl_zero(other)) / 8 + 1);
      }
      break;
    }
    end -= 8;
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

std::string_view trim_left(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size() && is_left_space(s[begin])) ++begin;
  return s.substr(begin);
}

std::string_view trim_both(std::string_view s) { return trim_right(trim_left(s)); }

std::string upper(std::string_view s) {
  std::string r(s);
  make_upper(r);
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower_byte(c);
  return r;
}

void make_upper(std::string& s) {
  for (char& c : s) c = upper_byte(c);
}

std::string_view substring(std::string_view s, std::int64_t start) {
  return substring(s, start, static_cast<std::int64_t>(s.size()));
}

std::string_view substring(std::string_view s, std::int64_t start, std::int64_t length) {
  const auto size = static_cast<std::int64_t>(s.size());
  std::int64_t offset;  // 0-based
  if (start > 0) {
    offset = start - 1;
  } else if (start == 0) {
    offset = 0;
  } else {
    offset = size + start;
    if (offset < 0) offset = 0;
  }
  if (offset >= size || length <= 0) return {};
  if (length > size - offset) length = size - offset;
  return s.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

bool contains(std::string_view haystack, std::string_view needle) {
  return !needle.empty() && find_text(haystack, needle) != std::string_view::npos;
}

std::int64_t first_position(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const std::size_t at = find_text(haystack, needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::int64_t last_position(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const std::size_t at = rfind_text(haystack, needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

int compare_text(std::string_view left, std::string_view right) {
  const std::size_t common = left.size() < right.size() ? left.size() : right.size();
  if (common > 0) {
    // memcmp compares the bytes as unsigned char.
    const int c = std::memcmp(left.data(), right.data(), common);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return left.size() >= right.size() ? 0 : -1;
}

}  // namespace zolm
