#include "core/text.h"

#include <cstdint>
#include <cstring>

namespace zolm {
namespace {

bool is_left_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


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
  // Eight blanks at a time first: field texts are mostly blank padding.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  while (end >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, s.data() + end - 8, 8);
    if (eight != kEightBlanks) break;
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

namespace {

// The first place of a needle that begins with a blank, found by its first
// byte that is not a blank: the blank padding of a field then never stops the
// search at every byte to compare the whole needle there.
std::size_t find_after_blanks(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  std::size_t anchor = 1;
  while (anchor < needle.size() && needle[anchor] == ' ') ++anchor;
  if (anchor == needle.size()) return haystack.find(needle);
  const char byte = needle[anchor];
  const std::size_t last = haystack.size() - needle.size() + anchor;  // the last place of the anchor
  for (std::size_t at = anchor; at <= last;) {
    const void* hit = std::memchr(haystack.data() + at, static_cast<unsigned char>(byte), last - at + 1);
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
    const std::size_t place = at - anchor;
    if (std::memcmp(haystack.data() + place, needle.data(), needle.size()) == 0) return place;
    ++at;
  }
  return std::string_view::npos;
}

inline std::size_t find_first(std::string_view haystack, std::string_view needle) {
  if (needle.empty() || needle[0] != ' ') return haystack.find(needle);
  return find_after_blanks(haystack, needle);
}

// The part of the haystack that can hold the needle: a needle with a byte
// other than a blank must end where the haystack's last non-blank byte is
// followed by at most the needle's own trailing blanks, so the blank padding
// of a field beyond that is left out of a search from the end.
std::string_view search_reach(std::string_view haystack, std::string_view needle) {
  const std::size_t needle_text = trim_right(needle).size();
  if (needle_text == 0) return haystack;
  const std::size_t reach = trim_right(haystack).size() + (needle.size() - needle_text);
  return reach < haystack.size() ? haystack.substr(0, reach) : haystack;
}

// The last place of the needle: its first byte tested before the whole of it
// is compared.
std::size_t find_last(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (std::size_t place = haystack.size() - needle.size();; --place) {
    if (haystack[place] == needle[0] &&
        std::memcmp(haystack.data() + place, needle.data(), needle.size()) == 0) {
      return place;
    }
    if (place == 0) return std::string_view::npos;
  }
}

}  // namespace

bool contains(std::string_view haystack, std::string_view needle) {
  return !needle.empty() && find_first(haystack, needle) != std::string_view::npos;
}

std::int64_t first_position(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const std::size_t at = find_first(haystack, needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::int64_t last_position(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const std::size_t at = find_last(search_reach(haystack, needle), needle);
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
