// Golden bytes of order files, written out from the layout by hand: the
// header page and key pages, for the tests that compare files byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolm::test {

namespace order_golden_detail {

inline void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

}  // namespace order_golden_detail

// The header page of an order without decimals.
inline std::string golden_header(int width, int m, unsigned version, std::uint32_t root,
                                 const std::string& expression) {
  using order_golden_detail::put16;
  using order_golden_detail::put32;
  std::string h(1024, '\0');
  put16(h, 0, 6);
  put16(h, 2, version);
  put32(h, 4, root);
  put16(h, 12, static_cast<unsigned>(width + 8));
  put16(h, 14, static_cast<unsigned>(width));
  put16(h, 18, static_cast<unsigned>(m));
  put16(h, 20, static_cast<unsigned>(m / 2));
  h.replace(22, expression.size(), expression);
  return h;
}

struct GoldenSlot {
  int slot;
  std::uint32_t child;
  std::uint32_t record;  // 0 with an empty key for the last-child entry
  std::string key;       // padded with blanks to the key width
};

// A key page: n, the item offsets (slot numbers in item order; identity when
// empty), and the slots that carry something.
inline std::string golden_page(int width, int m, int n, std::vector<int> order, const std::vector<GoldenSlot>& slots) {
  using order_golden_detail::put16;
  using order_golden_detail::put32;
  std::string p(1024, '\0');
  put16(p, 0, static_cast<unsigned>(n));
  if (order.empty()) {
    for (int i = 0; i <= m; ++i) order.push_back(i);
  }
  const int base = 2 * m + 4;
  for (int i = 0; i <= m; ++i) {
    put16(p, 2 + 2 * static_cast<std::size_t>(i),
          static_cast<unsigned>(base + order[static_cast<std::size_t>(i)] * (width + 8)));
  }
  for (const GoldenSlot& s : slots) {
    const std::size_t at = static_cast<std::size_t>(base + s.slot * (width + 8));
    put32(p, at, s.child);
    put32(p, at + 4, s.record);
    if (!s.key.empty()) {
      std::string key = s.key;
      key.resize(static_cast<std::size_t>(width), ' ');
      p.replace(at + 8, static_cast<std::size_t>(width), key);
    }
  }
  return p;
}

}  // namespace zolm::test
