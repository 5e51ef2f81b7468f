// Reads an index order file on its own (independent of the store's code) and
// checks its structure: the header constants, every page's item offsets and
// key count, one depth for all leaves, keys ascending in the walk, bytes
// without meaning left zero. Returns the entries in order for the caller to
// compare with the keys recomputed from the records.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace zolm::test {

struct OrderEntry {
  std::string key;
  std::uint32_t record = 0;
  bool operator==(const OrderEntry& o) const { return key == o.key && record == o.record; }
};

struct OrderCheckOptions {
  // Right after a build: every page but the root at least M/2 keys, equal
  // keys in ascending record number.
  bool fresh_build = false;
  // Every page but the root at least M/2 keys (what our updates keep).
  bool min_fill = false;
};

// One key page as the walk met it.
struct CheckedPage {
  std::uint32_t offset = 0;
  int depth = 0;  // 1 for the root
  std::vector<std::uint32_t> records;  // of its keys, in order
  std::vector<std::string> keys;       // its key texts, in order
  std::vector<std::uint32_t> children;  // of items 0..n (n + 1 of them)
};

struct OrderCheck {
  std::vector<std::string> problems;  // empty: the file is sound
  std::vector<CheckedPage> pages;     // in the order the walk reached them
  std::vector<OrderEntry> entries;    // in order
  unsigned version = 0;
  std::uint32_t root = 0;
  int key_width = 0;
  int decimals = 0;
  int max_keys = 0;
  int depth = 0;  // pages from the root to a leaf
  std::string expression;
  bool ok() const { return problems.empty(); }
  std::string report() const {
    std::string s;
    for (const auto& p : problems) s += p + "\n";
    return s;
  }
};

namespace order_check_detail {

inline unsigned u16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}
inline std::uint32_t u32(const std::string& b, std::size_t at) {
  return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}
inline bool all_zero(const std::string& b, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

struct Walker {
  const std::string& file;
  OrderCheck& out;
  OrderCheckOptions options;
  int width = 0;
  int m = 0;
  std::set<std::uint32_t> seen;
  int leaf_depth = -1;

  void problem(const std::string& text) {
    if (out.problems.size() < 50) out.problems.push_back(text);
  }

  void walk(std::uint32_t offset, int depth, bool is_root) {
    const std::string where = "page " + std::to_string(offset) + ": ";
    if (offset == 0 || offset % 1024 != 0 || offset + 1024 > file.size()) {
      problem(where + "child offset outside the file");
      return;
    }
    if (!seen.insert(offset).second) {
      problem(where + "reached twice");
      return;
    }
    const std::string page = file.substr(offset, 1024);
    const int n = static_cast<int>(u16(page, 0));
    if (n > m) {
      problem(where + "holds " + std::to_string(n) + " keys, more than M");
      return;
    }
    const std::size_t item = static_cast<std::size_t>(width) + 8;
    const std::size_t base = 2 * static_cast<std::size_t>(m) + 4;
    std::vector<std::size_t> slot(static_cast<std::size_t>(m) + 1);
    std::set<std::size_t> distinct;
    for (int i = 0; i <= m; ++i) {
      const std::size_t at = u16(page, 2 + 2 * static_cast<std::size_t>(i));
      if (at < base || (at - base) % item != 0 || (at - base) / item > static_cast<std::size_t>(m)) {
        problem(where + "item offset " + std::to_string(i) + " is not a slot");
        return;
      }
      slot[static_cast<std::size_t>(i)] = at;
      distinct.insert(at);
    }
    if (distinct.size() != slot.size()) problem(where + "item offsets name a slot twice");
    if (!is_root && (options.fresh_build || options.min_fill) && n < m / 2) {
      problem(where + "holds " + std::to_string(n) + " keys, fewer than M/2");
    }
    // Bytes without meaning: item n's record and key, the unused slots, the
    // rest of the page.
    if (!all_zero(page, slot[static_cast<std::size_t>(n)] + 4, slot[static_cast<std::size_t>(n)] + item)) {
      problem(where + "last-child entry carries a record or key");
    }
    for (int i = n + 1; i <= m; ++i) {
      if (!all_zero(page, slot[static_cast<std::size_t>(i)], slot[static_cast<std::size_t>(i)] + item)) {
        problem(where + "unused slot not zero");
      }
    }
    if (!all_zero(page, base + (static_cast<std::size_t>(m) + 1) * item, 1024)) {
      problem(where + "bytes after the slots not zero");
    }
    CheckedPage checked{offset, depth, {}, {}, {}};
    for (int i = 0; i < n; ++i) {
      checked.records.push_back(u32(page, slot[static_cast<std::size_t>(i)] + 4));
      checked.keys.push_back(page.substr(slot[static_cast<std::size_t>(i)] + 8, static_cast<std::size_t>(width)));
    }
    for (int i = 0; i <= n; ++i) checked.children.push_back(u32(page, slot[static_cast<std::size_t>(i)]));
    out.pages.push_back(checked);
    const bool leaf = u32(page, slot[0]) == 0;
    for (int i = 0; i <= n; ++i) {
      const std::uint32_t child = u32(page, slot[static_cast<std::size_t>(i)]);
      if ((child == 0) != leaf) {
        problem(where + "mixes leaf and inner child pointers");
        return;
      }
    }
    if (leaf) {
      if (leaf_depth < 0) leaf_depth = depth;
      if (leaf_depth != depth) problem(where + "leaf at another depth");
      if (n == 0 && !is_root) problem(where + "empty leaf below the root");
    }
    for (int i = 0; i <= n; ++i) {
      const std::size_t at = slot[static_cast<std::size_t>(i)];
      if (!leaf) walk(u32(page, at), depth + 1, false);
      if (i < n) out.entries.push_back(OrderEntry{page.substr(at + 8, static_cast<std::size_t>(width)), u32(page, at + 4)});
    }
  }
};

}  // namespace order_check_detail

inline OrderCheck check_order_file(const std::string& path, OrderCheckOptions options = {}) {
  using namespace order_check_detail;
  OrderCheck out;
  const std::string file = read_file(path);
  if (file.size() < 2048 || file.size() % 1024 != 0) {
    out.problems.push_back("file length " + std::to_string(file.size()) + " is not a header and pages");
    return out;
  }
  const std::string h = file.substr(0, 1024);
  out.version = u16(h, 2);
  out.root = u32(h, 4);
  out.key_width = static_cast<int>(u16(h, 14));
  out.decimals = static_cast<int>(u16(h, 16));
  out.max_keys = static_cast<int>(u16(h, 18));
  out.expression = h.substr(22, 256).c_str();
  const int width = out.key_width;
  if (u16(h, 0) != 6) out.problems.push_back("header flags are not 6");
  if (u32(h, 8) != 0) out.problems.push_back("header names a free page");
  if (width < 1 || width > 256) {
    out.problems.push_back("key width out of range");
    return out;
  }
  const int e = 1022 / (width + 10);
  const int m = e % 2 == 1 ? e - 1 : e - 2;
  if (u16(h, 12) != static_cast<unsigned>(width + 8)) out.problems.push_back("item size is not L + 8");
  if (out.max_keys != m) out.problems.push_back("M does not follow from the key width");
  if (u16(h, 20) != static_cast<unsigned>(m / 2)) out.problems.push_back("half page is not M/2");
  if (!all_zero(h, 22 + out.expression.size(), 278)) out.problems.push_back("expression not NUL-padded");
  if (!all_zero(h, 278, 1024)) out.problems.push_back("header bytes from 278 on not zero");

  Walker walker{file, out, options, width, m, {}, -1};
  walker.walk(out.root, 1, true);
  out.depth = walker.leaf_depth;
  for (std::size_t i = 1; i < out.entries.size(); ++i) {
    const int c = std::memcmp(out.entries[i - 1].key.data(), out.entries[i].key.data(), static_cast<std::size_t>(width));
    if (c > 0) {
      out.problems.push_back("keys descend at entry " + std::to_string(i));
      break;
    }
    if (options.fresh_build && c == 0 && out.entries[i - 1].record > out.entries[i].record) {
      out.problems.push_back("equal keys out of record order at entry " + std::to_string(i));
      break;
    }
  }
  std::set<std::uint32_t> records;
  for (const auto& entry : out.entries) {
    if (!records.insert(entry.record).second) {
      out.problems.push_back("record " + std::to_string(entry.record) + " stands in the order twice");
      break;
    }
  }
  return out;
}

// Checks the structure of every order file in the working directory (a
// test's scratch folder) except those named in skip; for a fixture's TearDown,
// so that every order a test builds is checked.
inline void expect_every_order_file_sound(const std::set<std::string>& skip = {}) {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ntx") continue;
    const std::string name = entry.path().filename().string();
    if (skip.count(name)) continue;
    const OrderCheck c = check_order_file(name, {false, true});
    EXPECT_TRUE(c.ok()) << name << ":\n" << c.report();
  }
}

}  // namespace zolm::test
