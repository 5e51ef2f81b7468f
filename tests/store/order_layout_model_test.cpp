// The page-by-page content of an order file against a plain model of the
// order's layout rules: the bottom-up build with the right edge rebalanced,
// and every insert (after the equal keys; a page with room takes it; a full
// page shares with its neighbour under the same parent when the two hold at
// most 2M - 2 keys, else splits into a new page at the end of the file; a
// root split writes a new root). The model keeps pages as plain lists, so
// each page's keys, records and child offsets can be compared with the file
// after every step, together with the root, the file length and the version.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/order_file.h"
#include "tests/support/order_checker.h"
#include "tests/support/scripted_errors.h"
#include "tests/support/temp_dir.h"

namespace zolm::store {
namespace {

struct ModelItem {
  std::uint32_t child = 0;
  std::uint32_t record = 0;
  std::string key;
};

struct ModelPage {
  std::vector<ModelItem> keys;
  std::uint32_t last = 0;  // the child of item n
};

class LayoutModel {
 public:
  explicit LayoutModel(int m) : m_(m) {}

  std::uint32_t root = 0;
  std::uint32_t next = 1024;
  unsigned version = 0;
  std::map<std::uint32_t, ModelPage> pages;
  // The page that took the last insert's entry without sharing or splitting:
  // its offset, the entry's position and the keys it held before.
  struct Took {
    std::uint32_t offset;
    std::size_t pos;
    std::size_t n;
  };
  std::optional<Took> took;

  void build(std::vector<ModelItem> pairs) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const ModelItem& a, const ModelItem& b) { return a.key < b.key; });
    std::vector<ModelPage> open;
    for (const ModelItem& pair : pairs) {
      std::uint32_t child = 0;
      std::size_t level = 0;
      while (level < open.size() && static_cast<int>(open[level].keys.size()) == m_) {
        open[level].last = child;
        child = write(open[level]);
        open[level] = ModelPage{};
        ++level;
      }
      if (level == open.size()) open.emplace_back();
      open[level].keys.push_back(ModelItem{child, pair.record, pair.key});
    }
    bool marked = false;
    if (open.empty()) {
      root = write(ModelPage{});
    } else {
      open[0].last = 0;
      for (std::size_t level = 0; level < open.size(); ++level) {
        const std::uint32_t at = write(open[level]);
        if (level + 1 < open.size()) {
          open[level + 1].last = at;
          if (static_cast<int>(open[level].keys.size()) < m_ / 2) marked = true;
        }
        root = at;
      }
    }
    if (marked) {
      for (std::uint32_t at = root;;) {
        ModelPage& p = pages[at];
        if (p.last == 0) break;
        const std::size_t n = p.keys.size();
        ModelPage& r = pages[p.last];
        if (n >= 1 && static_cast<int>(r.keys.size()) < m_ / 2) {
          ModelPage& f = pages[p.keys[n - 1].child];
          share(f, r, p.keys[n - 1], static_cast<int>((f.keys.size() + r.keys.size() + 1) / 2));
        }
        at = p.last;
      }
    }
    version = 1;
  }

  void insert(const std::string& key, std::uint32_t record) {
    // Down to a leaf, after every equal key.
    std::vector<std::pair<std::uint32_t, std::size_t>> path;
    for (std::uint32_t at = root;;) {
      const ModelPage& p = pages[at];
      std::size_t pos = 0;
      while (pos < p.keys.size() && p.keys[pos].key <= key) ++pos;
      path.emplace_back(at, pos);
      const std::uint32_t child = pos < p.keys.size() ? p.keys[pos].child : p.last;
      if (child == 0) break;
      at = child;
    }
    bool wrote_page = false;
    took.reset();
    ModelItem entry{0, record, key};
    for (std::size_t level = path.size(); level-- > 0;) {
      ModelPage& p = pages[path[level].first];
      const std::size_t pos = path[level].second;
      if (static_cast<int>(p.keys.size()) < m_) {
        p.keys.insert(p.keys.begin() + static_cast<std::ptrdiff_t>(pos), entry);
        took = Took{path[level].first, pos, p.keys.size() - 1};
        break;
      }
      if (level > 0) {
        ModelPage& parent = pages[path[level - 1].first];
        const std::size_t j = path[level - 1].second;
        const bool right_side = j < parent.keys.size();
        const std::size_t sep = right_side ? j : j - 1;
        ModelPage& left = pages[parent.keys[sep].child];
        ModelPage& right = pages[sep + 1 < parent.keys.size() ? parent.keys[sep + 1].child : parent.last];
        if (left.keys.size() + right.keys.size() <= static_cast<std::size_t>(2 * m_ - 2)) {
          const std::size_t place = right_side ? pos : left.keys.size() + 1 + pos;
          const int left_keys = static_cast<int>((left.keys.size() + right.keys.size() + 1) / 2);
          share(left, right, parent.keys[sep], left_keys);
          if (place <= static_cast<std::size_t>(left_keys)) {
            left.keys.insert(left.keys.begin() + static_cast<std::ptrdiff_t>(place), entry);
          } else {
            right.keys.insert(right.keys.begin() + static_cast<std::ptrdiff_t>(place - static_cast<std::size_t>(left_keys) - 1), entry);
          }
          break;
        }
      }
      std::vector<ModelItem> all = p.keys;
      all.insert(all.begin() + static_cast<std::ptrdiff_t>(pos), entry);
      const std::size_t half = static_cast<std::size_t>(m_ / 2);
      ModelPage fresh;
      fresh.keys.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(half));
      fresh.last = all[half].child;
      ModelItem separator = all[half];
      p.keys.assign(all.begin() + static_cast<std::ptrdiff_t>(half) + 1, all.end());
      const std::uint32_t old = path[level].first;
      separator.child = write(fresh);
      wrote_page = true;
      if (level == 0) {
        ModelPage top;
        top.keys.push_back(separator);
        top.last = old;
        root = write(top);
        break;
      }
      entry = separator;
    }
    if (wrote_page) ++version;
  }

 private:
  std::uint32_t write(const ModelPage& p) {
    const std::uint32_t at = next;
    next += 1024;
    pages[at] = p;
    return at;
  }

  // Left, separator and right as one list; left keeps left_keys of it, the
  // next one becomes the separator, the rest go to right.
  static void share(ModelPage& left, ModelPage& right, ModelItem& separator, int left_keys) {
    std::vector<ModelItem> all = left.keys;
    all.push_back(ModelItem{left.last, separator.record, separator.key});
    all.insert(all.end(), right.keys.begin(), right.keys.end());
    const std::size_t l = static_cast<std::size_t>(left_keys);
    left.keys.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(l));
    left.last = all[l].child;
    separator.record = all[l].record;
    separator.key = all[l].key;
    right.keys.assign(all.begin() + static_cast<std::ptrdiff_t>(l) + 1, all.end());
  }

  int m_;
};

// Every page the model can reach is in the file with the same content, and
// the file has no other reachable page.
void expect_file_matches(const std::string& name, LayoutModel& model, const std::string& when) {
  const test::OrderCheck c = test::check_order_file(name);
  ASSERT_TRUE(c.ok()) << when << "\n" << c.report();
  EXPECT_EQ(c.root, model.root) << when;
  EXPECT_EQ(c.version, model.version) << when;
  EXPECT_EQ(std::filesystem::file_size(name), model.next) << when;
  std::map<std::uint32_t, const test::CheckedPage*> in_file;
  for (const test::CheckedPage& f : c.pages) in_file[f.offset] = &f;
  std::size_t reachable = 0;
  std::vector<std::uint32_t> todo = {model.root};
  while (!todo.empty()) {
    const std::uint32_t at = todo.back();
    todo.pop_back();
    ++reachable;
    const ModelPage& p = model.pages[at];
    auto it = in_file.find(at);
    ASSERT_NE(it, in_file.end()) << when << ": page " << at << " not in the file's tree";
    const test::CheckedPage* found = it->second;
    std::vector<std::uint32_t> records;
    std::vector<std::string> keys;
    std::vector<std::uint32_t> children;
    for (const ModelItem& item : p.keys) {
      records.push_back(item.record);
      keys.push_back(item.key);
      children.push_back(item.child);
    }
    children.push_back(p.last);
    ASSERT_EQ(found->records, records) << when << ": page " << at;
    ASSERT_EQ(found->keys, keys) << when << ": page " << at;
    ASSERT_EQ(found->children, children) << when << ": page " << at;
    for (std::uint32_t child : children) {
      if (child != 0) todo.push_back(child);
    }
  }
  EXPECT_EQ(c.pages.size(), reachable) << when;
}

// A page with room takes an entry at position pos: the item offsets from pos
// up to the last-child entry move one place on, pos gets the slot that the
// offset after the last-child entry named, and no item's bytes move.
void expect_plain_insert_slots(const std::string& before, const std::string& after, const LayoutModel::Took& took,
                               int width, int m, const std::string& when) {
  auto u16 = [](const std::string& b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
  };
  const std::string old_page = before.substr(took.offset, 1024);
  const std::string new_page = after.substr(took.offset, 1024);
  std::vector<unsigned> offsets;
  for (int i = 0; i <= m; ++i) offsets.push_back(u16(old_page, 2 + 2 * static_cast<std::size_t>(i)));
  std::vector<unsigned> expected = offsets;
  const unsigned slot = expected[took.n + 1];
  expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(took.n) + 1);
  expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(took.pos), slot);
  std::vector<unsigned> actual;
  for (int i = 0; i <= m; ++i) actual.push_back(u16(new_page, 2 + 2 * static_cast<std::size_t>(i)));
  EXPECT_EQ(actual, expected) << when << ": page " << took.offset;
  const std::size_t item = static_cast<std::size_t>(width) + 8;
  for (std::size_t i = 0; i < took.n; ++i) {
    EXPECT_EQ(new_page.substr(offsets[i], item), old_page.substr(offsets[i], item)) << when << ": item " << i << " moved";
  }
  EXPECT_EQ(new_page.substr(offsets[took.n], 4), old_page.substr(offsets[took.n], 4)) << when << ": last child";
}

struct LayoutCase {
  int width;
  int distinct;  // different keys drawn
  int built;     // records in the build
  int inserts;
};

std::string name_of(const LayoutCase& c) {
  return "Width" + std::to_string(c.width) + "_Keys" + std::to_string(c.distinct) + "_Built" +
         std::to_string(c.built) + "_Inserts" + std::to_string(c.inserts);
}
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << "width " << c.width << ", " << c.distinct << " keys, " << c.built << " built, " << c.inserts << " inserted";
}

class OrderLayoutModel : public ::testing::TestWithParam<LayoutCase> {
 protected:
  test::TempDir dir_;
  test::TestServices services_;
};

TEST_P(OrderLayoutModel, EveryPageFollowsTheBuildAndInsertRules) {
  const LayoutCase lc = GetParam();
  std::mt19937 rng(static_cast<unsigned>(lc.width * 7919 + lc.distinct * 31 + lc.built));
  auto random_key = [&] {
    std::string key = "k" + std::to_string(rng() % static_cast<unsigned>(lc.distinct));
    key.resize(static_cast<std::size_t>(lc.width), ' ');
    return key;
  };
  auto order = OrderFile::create(services_.services, "m.ntx", OrderShape{"k", 'C', lc.width, 0});
  ASSERT_TRUE(order);
  LayoutModel model(order->max_keys());
  KeyList keys(lc.width);
  std::vector<ModelItem> pairs;
  std::uint32_t record = 0;
  for (int i = 0; i < lc.built; ++i) {
    const std::string key = random_key();
    keys.add(key, ++record);
    pairs.push_back(ModelItem{0, record, key});
  }
  order->build(keys);
  model.build(pairs);
  expect_file_matches("m.ntx", model, "after the build");
  if (HasFatalFailure()) return;
  int plain_inserts_seen = 0;
  for (int i = 1; i <= lc.inserts; ++i) {
    const std::string key = random_key();
    // Each step early on, then every few steps (a difference stays in the
    // file until it is seen).
    const bool look = i <= 100 || i % 7 == 0 || i == lc.inserts;
    const std::string before = look ? test::read_file("m.ntx") : std::string();
    order->insert(key, ++record);
    model.insert(key, record);
    if (!look) continue;
    const std::string when = "after insert " + std::to_string(i);
    expect_file_matches("m.ntx", model, when);
    if (HasFatalFailure()) return;
    if (model.took) {
      expect_plain_insert_slots(before, test::read_file("m.ntx"), *model.took, lc.width, order->max_keys(), when);
      ++plain_inserts_seen;
    }
  }
  EXPECT_GT(plain_inserts_seen, 0);
  EXPECT_GT(model.version, 1u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OrderLayoutModel,
                         ::testing::Values(LayoutCase{80, 1000, 0, 700},    // from an empty root, M = 10
                                           LayoutCase{80, 5, 25, 700},      // long runs of equal keys
                                           LayoutCase{80, 400, 1331, 400},  // a deep built tree
                                           LayoutCase{256, 50, 7, 300},     // M = 2
                                           LayoutCase{60, 100000, 113, 500},
                                           LayoutCase{8, 30, 2000, 600}),  // M = 54
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
}  // namespace zolm::store
