#include "store/order_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <csignal>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/order_checker.h"
#include "tests/support/order_golden.h"
#include "tests/support/scripted_errors.h"
#include "tests/support/temp_dir.h"

namespace zolm::store {
namespace {

using test::OrderEntry;

// prefix followed by the decimal digits of n.
std::string numbered(std::string prefix, unsigned long n) {
  prefix += std::to_string(n);
  return prefix;
}

std::string pad(std::string s, int width) {
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

using test::golden_header;
using test::golden_page;
using test::GoldenSlot;

class OrderFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<OrderFile> make(const std::string& name, int width, const std::string& expression = "key") {
    auto order = OrderFile::create(services_.services, name, OrderShape{expression, 'C', width, 0});
    EXPECT_TRUE(order);
    return order;
  }
  test::OrderCheck check(const std::string& name, test::OrderCheckOptions options = {}) {
    test::OrderCheck c = test::check_order_file(name, options);
    EXPECT_TRUE(c.ok()) << c.report();
    return c;
  }
  static std::vector<OrderEntry> walk_forward(OrderFile& order) {
    std::vector<OrderEntry> seen;
    for (auto r = order.first(); r; r = order.next()) seen.push_back(OrderEntry{"", *r});
    return seen;
  }
  static std::vector<std::uint32_t> records_of(const std::vector<OrderEntry>& entries) {
    std::vector<std::uint32_t> out;
    for (const auto& e : entries) out.push_back(e.record);
    return out;
  }

  // Every order a test built is sound, except the one a full disk cut short.
  void TearDown() override { test::expect_every_order_file_sound({"full.ntx"}); }

  test::TempDir dir_;
  test::TestServices services_;
};

// Pages are read back from the file; a page that no tree of this order can
// hold (damage from outside: a child beyond the file, a child that is the page
// itself) raises the corruption error instead of a crash or an endless walk.
TEST(OrderFileDamage, ADamagedPageRaisesTheCorruptionError) {
  struct Case {
    const char* what;
    std::uint32_t child;  // the new child of the root's first key (0: the root itself; 1: see below)
  };
  for (const Case& c : {Case{"a child beyond the file", 0x7FFFF000u}, Case{"the page itself", 0u},
                        Case{"not at a page boundary", 1500u}, Case{"a leaf that names a child", 1u}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::TestServices s;
    auto order = OrderFile::create(s.services, "d.ntx", OrderShape{"key", 'C', 8, 0});
    ASSERT_TRUE(order);
    KeyList keys(8);
    for (int i = 0; i < 200; ++i) keys.add(std::string("k").append(std::to_string(1000 + i)), static_cast<std::uint32_t>(i + 1));
    order->build(keys);  // four leaves under a root of three keys: nothing is kept in memory
    const std::uint32_t root = order->root();
    const int fd = ::open("d.ntx", O_WRONLY);
    auto set_first_child = [&](std::uint32_t page, std::uint32_t child) {
      unsigned char bytes[4] = {static_cast<unsigned char>(child), static_cast<unsigned char>(child >> 8),
                                static_cast<unsigned char>(child >> 16), static_cast<unsigned char>(child >> 24)};
      ASSERT_EQ(::pwrite(fd, bytes, 4, page + 2 * 54 + 4), 4);
    };
    if (c.child == 1) {
      // The first leaf (at 1024) names the root as the child of its first key.
      set_first_child(1024, root);
    } else {
      set_first_child(root, c.child == 0 ? root : c.child);
    }
    ::close(fd);
    EXPECT_THROW(order->first(), RunStop);
    EXPECT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1012"});
    EXPECT_EQ(s.errors.raised.at(0).file_name, "d.ntx");
  }
}

TEST(OrderGeometry, KeysPerPageFollowTheKeyWidth) {
  const std::vector<std::pair<int, int>> cases = {{80, 10}, {8, 54}, {60, 12}, {5, 66}, {10, 50}, {256, 2}, {1, 90}, {73, 10}, {82, 10}, {83, 8}};
  for (auto [width, m] : cases) EXPECT_EQ(max_keys_per_page(width), m) << "width " << width;
}

TEST_F(OrderFileTest, EmptyOrderIsHeaderAndOneEmptyRoot) {
  auto order = make("au.ntx", 80, "au");
  order->build(KeyList(80));
  const std::string expected = golden_header(80, 10, 1, 1024, "au") + golden_page(80, 10, 0, {}, {});
  EXPECT_EQ(test::read_file("au.ntx"), expected);
  EXPECT_FALSE(order->first());
  EXPECT_FALSE(order->last());
  EXPECT_FALSE(order->seek("").found);
  check("au.ntx", {true, true});
}

TEST_F(OrderFileTest, EqualKeysStandInRecordOrder) {
  auto order = make("nr.ntx", 8, "nr");
  KeyList keys(8);
  keys.add("n1", 1);
  keys.add("n2", 2);
  keys.add("n1", 3);
  order->build(keys);
  const std::string expected =
      golden_header(8, 54, 1, 1024, "nr") +
      golden_page(8, 54, 3, {}, {{0, 0, 1, "n1"}, {1, 0, 3, "n1"}, {2, 0, 2, "n2"}});
  EXPECT_EQ(test::read_file("nr.ntx"), expected);
  EXPECT_EQ(records_of(walk_forward(*order)), (std::vector<std::uint32_t>{1, 3, 2}));

  // An insert into a page with room takes the slot after the last-child
  // entry; the items already there do not move and the header stays.
  order->insert("n0", 4);
  const std::string after =
      golden_header(8, 54, 1, 1024, "nr") +
      golden_page(8, 54, 4, [] {
        std::vector<int> o = {4, 0, 1, 2, 3};
        for (int i = 5; i <= 54; ++i) o.push_back(i);
        return o;
      }(), {{4, 0, 4, "n0"}, {0, 0, 1, "n1"}, {1, 0, 3, "n1"}, {2, 0, 2, "n2"}});
  EXPECT_EQ(test::read_file("nr.ntx"), after);
  EXPECT_EQ(records_of(walk_forward(*order)), (std::vector<std::uint32_t>{4, 1, 3, 2}));
}

TEST_F(OrderFileTest, TwentyFiveKeysRebalanceTheRightEdge) {
  auto order = make("k.ntx", 80, "k");
  KeyList keys(80);
  auto k = [](int i) { return std::string("k") + (i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 1; i <= 25; ++i) keys.add(k(i), static_cast<std::uint32_t>(i));
  order->build(keys);

  std::vector<GoldenSlot> first, second, third;
  for (int i = 1; i <= 10; ++i) first.push_back({i - 1, 0, static_cast<std::uint32_t>(i), k(i)});
  for (int i = 12; i <= 18; ++i) second.push_back({i - 12, 0, static_cast<std::uint32_t>(i), k(i)});
  // k23..k25 were in slots 0..2; k20, k21, k22 came to the front one at a
  // time, each into the slot after the last-child entry.
  for (int i = 20; i <= 22; ++i) third.push_back({i - 16, 0, static_cast<std::uint32_t>(i), k(i)});
  for (int i = 23; i <= 25; ++i) third.push_back({i - 23, 0, static_cast<std::uint32_t>(i), k(i)});
  const std::string expected =
      golden_header(80, 10, 1, 4096, "k") + golden_page(80, 10, 10, {}, first) +
      golden_page(80, 10, 7, {}, second) +
      golden_page(80, 10, 6, {4, 5, 6, 0, 1, 2, 3, 7, 8, 9, 10}, third) +
      golden_page(80, 10, 2, {}, {{0, 1024, 11, k(11)}, {1, 2048, 19, k(19)}, {2, 3072, 0, ""}});
  const std::string bytes = test::read_file("k.ntx");
  ASSERT_EQ(bytes.size(), 5120u);
  for (std::size_t page = 0; page < 5; ++page) {
    EXPECT_EQ(bytes.substr(page * 1024, 1024), expected.substr(page * 1024, 1024)) << "page " << page;
  }
  const auto c = check("k.ntx", {true, true});
  EXPECT_EQ(c.depth, 2);
  std::vector<std::uint32_t> all(25);
  for (std::uint32_t i = 0; i < 25; ++i) all[i] = i + 1;
  EXPECT_EQ(records_of(walk_forward(*order)), all);
}

TEST_F(OrderFileTest, HeaderKeepsTheExpressionAndDecimals) {
  auto order = OrderFile::create(services_.services, "q.ntx", OrderShape{"-zolm", 'N', 10, 0});
  ASSERT_TRUE(order);
  order->build(KeyList(10));
  const std::string bytes = test::read_file("q.ntx");
  EXPECT_EQ(bytes.substr(0, 1024), golden_header(10, 50, 1, 1024, "-zolm"));
  auto wide = OrderFile::create(services_.services, "d.ntx", OrderShape{std::string(300, 'x'), 'N', 7, 2});
  ASSERT_TRUE(wide);
  wide->build(KeyList(7));
  const std::string h = test::read_file("d.ntx");
  EXPECT_EQ(h[16], '\2');
  EXPECT_EQ(h[17], '\0');
  EXPECT_EQ(h.substr(22, 256), std::string(256, 'x'));
  EXPECT_EQ(h[278], '\0');
}

// ---- seek ----

TEST_F(OrderFileTest, SeekComparesTheLeadingBytesOfTheText) {
  auto order = make("nr.ntx", 8, "nr");
  KeyList keys(8);
  const std::vector<std::string> texts = {"n10", "n1", "b", "n2", "n1", "zz"};
  for (std::size_t i = 0; i < texts.size(); ++i) keys.add(texts[i], static_cast<std::uint32_t>(i + 1));
  order->build(keys);
  struct Case {
    std::string text;
    bool found;
    std::uint32_t record;
  };
  const std::vector<Case> cases = {
      {"n1", true, 2},                     // n1 + blanks sorts before n10
      {"n10", true, 1},
      {"n", true, 2},                      // a prefix finds the first key it begins
      {"", true, 3},                       // the empty text finds the first key
      {"n1      and more", true, 2},       // longer than the key: cut to 8 bytes
      {"n3", false, 0},                    // greater keys exist, none begins with it
      {"zzz", false, 0},
      {"a", false, 0},
      {"zz      ", true, 6},
  };
  for (const Case& c : cases) {
    const SeekResult r = order->seek(c.text);
    EXPECT_EQ(r.found, c.found) << "'" << c.text << "'";
    EXPECT_EQ(r.record, c.record) << "'" << c.text << "'";
  }
  // After a found seek the cursor walks on from there.
  ASSERT_TRUE(order->seek("n1").found);
  EXPECT_EQ(order->next(), 5u);
  EXPECT_EQ(order->next(), 1u);
  EXPECT_EQ(order->previous(), 5u);
}

TEST_F(OrderFileTest, SeekOfAnEntryTakesEqualKeysByRecordNumber) {
  auto order = make("au8.ntx", 8, "au");
  KeyList keys(8);
  std::vector<OrderEntry> entries;
  // Keys repeat over many records, enough for a tree of several levels.
  for (std::uint32_t r = 1; r <= 600; ++r) {
    const std::string key = pad(numbered("k", r % 7), 8);
    keys.add(key, r);
    entries.push_back({key, r});
  }
  order->build(keys);
  EXPECT_TRUE(order->equal_keys_in_record_order());
  std::sort(entries.begin(), entries.end(), [](const OrderEntry& a, const OrderEntry& b) {
    return a.key != b.key ? a.key < b.key : a.record < b.record;
  });
  struct Case {
    std::string key;
    std::uint32_t record;
    bool found;
    std::uint32_t hit;
  };
  const std::vector<Case> cases = {
      {"k3", 1, true, 3},
      {"k3", 3, true, 3},
      {"k3", 4, true, 10},
      {"k3      ", 500, true, 500},
      {"k3", 592, true, 598},
      {"k3", 599, false, 0},         // past the last k3: the next key is not k3
      {"k0", 0, true, 7},
      {"k6", 600, false, 0},         // past the last entry
      {"k", 1, false, 0},            // keys compare whole
      {"k33", 1, false, 0},
      {"k3      and more", 1, true, 3},  // cut to the key width
      {"k3  and more", 1, false, 0},
  };
  for (const Case& c : cases) {
    const SeekResult r = order->seek_entry(c.key, c.record);
    EXPECT_EQ(r.found, c.found) << c.key << " " << c.record;
    EXPECT_EQ(r.record, c.hit) << c.key << " " << c.record;
  }
  // The cursor walks on from the entry found.
  ASSERT_TRUE(order->seek_entry("k3", 4).found);
  EXPECT_EQ(order->next(), 17u);
  EXPECT_EQ(order->previous(), 10u);
  EXPECT_EQ(order->previous(), 3u);

  // Appends keep equal keys in record order; a record number that is not
  // above every other, and a moved entry, may not.
  order->insert("k3", 601);
  EXPECT_TRUE(order->equal_keys_in_record_order());
  EXPECT_EQ(order->seek_entry("k3", 599).record, 601u);
  order->change("k3", "k4", 3);
  EXPECT_FALSE(order->equal_keys_in_record_order());
  order->rebuild(keys);
  EXPECT_TRUE(order->equal_keys_in_record_order());
  ASSERT_TRUE(order->remove("k5", 5));
  EXPECT_TRUE(order->equal_keys_in_record_order());
  order->insert("k1", 5);
  EXPECT_FALSE(order->equal_keys_in_record_order());
}

// ---- navigation ----

TEST_F(OrderFileTest, WalksBothWaysAndLocatesAnyEntry) {
  auto order = make("w.ntx", 80);
  KeyList keys(80);
  std::mt19937 rng(7);
  std::vector<OrderEntry> expected;
  for (std::uint32_t r = 1; r <= 700; ++r) {
    const std::string key = pad(numbered("v", rng() % 37), 80);
    keys.add(key, r);
    expected.push_back({key, r});
  }
  std::stable_sort(expected.begin(), expected.end(), [](const OrderEntry& a, const OrderEntry& b) { return a.key < b.key; });
  order->build(keys);
  const auto c = check("w.ntx", {true, true});
  EXPECT_EQ(c.entries, expected);
  EXPECT_GE(c.depth, 3);

  EXPECT_EQ(records_of(walk_forward(*order)), records_of(expected));
  std::vector<std::uint32_t> backwards;
  for (auto r = order->last(); r; r = order->previous()) backwards.push_back(*r);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, records_of(expected));

  // Before the first key the cursor stays on the first key.
  ASSERT_EQ(order->first(), expected.front().record);
  EXPECT_FALSE(order->previous());
  EXPECT_EQ(order->cursor_record(), expected.front().record);
  EXPECT_EQ(order->next(), expected[1].record);

  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{350}, std::size_t{698}}) {
    ASSERT_TRUE(order->locate(expected[i].key, expected[i].record)) << i;
    EXPECT_EQ(order->cursor_record(), expected[i].record);
    EXPECT_EQ(order->next(), expected[i + 1].record);
  }
  ASSERT_TRUE(order->locate(expected.back().key, expected.back().record));
  EXPECT_FALSE(order->next());
  EXPECT_FALSE(order->locate(expected[5].key, 9999));
  EXPECT_FALSE(order->cursor_record());
}

// ---- builds of every shape ----

TEST_F(OrderFileTest, BuildsAreSoundForManySizesAndWidths) {
  std::mt19937 rng(11);
  for (int width : {1, 8, 80, 256}) {
    for (int n : {1, 2, 3, 9, 10, 11, 12, 57, 111, 132, 500, 1331}) {
      const std::string name = numbered(numbered("b", width) + "_", n) + ".ntx";
      auto order = make(name, width);
      KeyList keys(width);
      std::vector<OrderEntry> expected;
      for (int r = 1; r <= n; ++r) {
        std::string key(static_cast<std::size_t>(width), ' ');
        key[0] = static_cast<char>('a' + rng() % (width == 1 ? 26 : 5));
        if (width > 1) key[1] = static_cast<char>('a' + rng() % 26);
        keys.add(key, static_cast<std::uint32_t>(r));
        expected.push_back({key, static_cast<std::uint32_t>(r)});
      }
      std::stable_sort(expected.begin(), expected.end(), [](const OrderEntry& a, const OrderEntry& b) { return a.key < b.key; });
      order->build(keys);
      const auto c = check(name, {true, true});
      EXPECT_EQ(c.entries, expected) << name;
      EXPECT_EQ(c.version, 1u);
      EXPECT_EQ(records_of(walk_forward(*order)), records_of(expected)) << name;
    }
  }
}

TEST_F(OrderFileTest, RebuildStartsOverAtVersionOne) {
  auto order = make("r.ntx", 8);
  KeyList keys(8);
  for (std::uint32_t r = 1; r <= 300; ++r) keys.add(numbered("x", r % 17), r);
  order->build(keys);
  for (std::uint32_t r = 301; r <= 400; ++r) order->insert("a", r);
  EXPECT_GT(order->version(), 1u);
  KeyList fewer(8);
  fewer.add("b", 1);
  fewer.add("a", 2);
  order->rebuild(fewer);
  EXPECT_EQ(std::filesystem::file_size("r.ntx"), 2048u);
  const auto c = check("r.ntx", {true, true});
  EXPECT_EQ(c.version, 1u);
  EXPECT_EQ(records_of(c.entries), (std::vector<std::uint32_t>{2, 1}));
}

// ---- updates against a model ----

// The order as a plain list: an insert goes after every equal key.
struct Model {
  std::vector<OrderEntry> entries;
  void insert(const std::string& key, std::uint32_t record) {
    auto at = std::upper_bound(entries.begin(), entries.end(), key,
                               [](const std::string& k, const OrderEntry& e) { return k < e.key; });
    entries.insert(at, OrderEntry{key, record});
  }
  void remove(const std::string& key, std::uint32_t record) {
    entries.erase(std::find(entries.begin(), entries.end(), OrderEntry{key, record}));
  }
};

struct RandomCase {
  int width;
  int distinct;  // how many different keys
  int start;     // records built at the start
};

std::string name_of(const RandomCase& c) {
  return "Width" + std::to_string(c.width) + "_Keys" + std::to_string(c.distinct) + "_Built" +
         std::to_string(c.start);
}
void PrintTo(const RandomCase& c, std::ostream* os) { *os << name_of(c); }

class OrderUpdates : public OrderFileTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(OrderUpdates, RandomInsertsChangesAndRemovesKeepTheTreeSound) {
  const RandomCase rc = GetParam();
  std::mt19937 rng(static_cast<unsigned>(rc.width * 1000 + rc.distinct));
  auto random_key = [&] {
    std::string key(static_cast<std::size_t>(rc.width), ' ');
    const std::string v = std::to_string(rng() % static_cast<unsigned>(rc.distinct));
    key.replace(0, std::min(v.size(), key.size()), v.substr(0, key.size()));
    return key;
  };
  auto order = make("u.ntx", rc.width);
  KeyList keys(rc.width);
  Model model;
  std::vector<std::string> key_of(1, "");  // by record number; "" = removed
  for (int r = 1; r <= rc.start; ++r) {
    key_of.push_back(random_key());
    keys.add(key_of.back(), static_cast<std::uint32_t>(r));
  }
  for (int r = 1; r <= rc.start; ++r) model.insert(key_of[static_cast<std::size_t>(r)], static_cast<std::uint32_t>(r));
  order->build(keys);

  for (int step = 1; step <= 3000; ++step) {
    const unsigned what = rng() % 10;
    std::vector<std::uint32_t> live;
    if (what >= 4) {
      for (std::uint32_t r = 1; r < key_of.size(); ++r) {
        if (!key_of[r].empty()) live.push_back(r);
      }
    }
    if (what < 4 || live.empty()) {
      key_of.push_back(random_key());
      const auto r = static_cast<std::uint32_t>(key_of.size() - 1);
      order->insert(key_of[r], r);
      model.insert(key_of[r], r);
    } else if (what < 8) {
      const std::uint32_t r = live[rng() % live.size()];
      const std::string new_key = random_key();
      order->change(key_of[r], new_key, r);
      model.remove(key_of[r], r);
      model.insert(new_key, r);
      key_of[r] = new_key;
    } else {
      const std::uint32_t r = live[rng() % live.size()];
      ASSERT_TRUE(order->remove(key_of[r], r));
      model.remove(key_of[r], r);
      key_of[r].clear();
    }
    if (step % 500 == 0) {
      const auto c = check("u.ntx", {false, true});
      ASSERT_EQ(c.entries, model.entries) << "after step " << step;
      ASSERT_EQ(records_of(walk_forward(*order)), records_of(model.entries));
    }
  }
  // Everything removed again: an empty root remains.
  for (std::uint32_t r = 1; r < key_of.size(); ++r) {
    if (!key_of[r].empty()) {
      ASSERT_TRUE(order->remove(key_of[r], r));
    }
  }
  const auto c = check("u.ntx", {false, true});
  EXPECT_TRUE(c.entries.empty());
  EXPECT_EQ(c.depth, 1);
  EXPECT_FALSE(order->first());
  EXPECT_FALSE(order->remove(pad("1", rc.width), 1));
}

INSTANTIATE_TEST_SUITE_P(Shapes, OrderUpdates,
                         ::testing::Values(RandomCase{8, 40, 0}, RandomCase{8, 3, 500}, RandomCase{80, 60, 200},
                                           RandomCase{256, 30, 50}, RandomCase{5, 300, 2000}),
                         [](const auto& info) { return name_of(info.param); });

// An order of many more pages than it keeps decoded (two keys a page): walks
// both ways, seeks and changes read the pages it dropped back from the file,
// also those on the cursor's path.
TEST_F(OrderFileTest, AnOrderLargerThanItsPageCacheWalksSeeksAndChangesAlike) {
  const int width = 256;
  const std::uint32_t n = 6000;
  auto order = make("big.ntx", width);
  EXPECT_GT(order->cache_limit(), n);  // what it keeps by default
  order->set_cache_limit(300);
  KeyList keys(width);
  std::vector<OrderEntry> expected;
  for (std::uint32_t r = 1; r <= n; ++r) {
    const std::string key = pad(numbered("k", (r * 7919u) % n), width);
    keys.add(key, r);
    expected.push_back({key, r});
  }
  std::sort(expected.begin(), expected.end(), [](const OrderEntry& a, const OrderEntry& b) { return a.key < b.key; });
  order->build(keys);

  EXPECT_EQ(records_of(walk_forward(*order)), records_of(expected));
  std::vector<std::uint32_t> backwards;
  for (auto r = order->last(); r; r = order->previous()) backwards.push_back(*r);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, records_of(expected));

  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    const OrderEntry& e = expected[rng() % expected.size()];
    const SeekResult hit = order->seek(e.key);
    ASSERT_TRUE(hit.found) << e.key;
    ASSERT_EQ(hit.record, e.record);
    // One step on from the key found, with pages dropped in between.
    if (i % 100 == 0) {
      const auto at = std::find(expected.begin(), expected.end(), e);
      const auto next = order->next();
      if (at + 1 == expected.end()) {
        EXPECT_FALSE(next);
      } else {
        EXPECT_EQ(next, (at + 1)->record);
      }
    }
  }
  // Changes between seeks: every 40th key moved to the end of the order.
  Model model{expected};
  for (std::uint32_t r = 40; r <= n; r += 40) {
    const auto it = std::find_if(model.entries.begin(), model.entries.end(),
                                 [&](const OrderEntry& e) { return e.record == r; });
    ASSERT_NE(it, model.entries.end());
    const std::string old_key = it->key;
    const std::string new_key = pad(numbered("z", r), width);
    order->change(old_key, new_key, r);
    model.remove(old_key, r);
    model.insert(new_key, r);
  }
  const auto c = check("big.ntx", {false, true});
  EXPECT_EQ(c.entries, model.entries);
  EXPECT_EQ(records_of(walk_forward(*order)), records_of(model.entries));
}

// The 25-key order (leaves k01-k10, k12-k18, k20-k25; root k11, k19) takes
// keys into its full first leaf: first by sharing with the right neighbour
// while the two hold at most 2M - 2 keys, then by a split.
TEST_F(OrderFileTest, AFullPageSharesWithItsNeighbourBeforeItSplits) {
  auto order = make("k.ntx", 80, "k");
  KeyList keys(80);
  auto k = [](int i) { return std::string("k") + (i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 1; i <= 25; ++i) keys.add(k(i), static_cast<std::uint32_t>(i));
  order->build(keys);
  auto pages = [] {
    const test::OrderCheck c = test::check_order_file("k.ntx", {false, true});
    EXPECT_TRUE(c.ok()) << c.report();
    std::map<std::uint32_t, std::vector<std::uint32_t>> by_offset;
    for (const auto& p : c.pages) by_offset[p.offset] = p.records;
    return std::make_pair(c, by_offset);
  };
  using R = std::vector<std::uint32_t>;

  order->insert("k00", 26);  // 10 + 7 keys: k10 goes up, k11 down into the right page
  auto [c1, p1] = pages();
  EXPECT_EQ(c1.version, 1u);
  EXPECT_EQ(std::filesystem::file_size("k.ntx"), 5120u);
  EXPECT_EQ(p1[1024], (R{26, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(p1[2048], (R{11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(p1[4096], (R{10, 19}));

  order->insert("k005", 27);  // 10 + 8 keys: still shared
  auto [c2, p2] = pages();
  EXPECT_EQ(c2.version, 1u);
  EXPECT_EQ(p2[1024], (R{26, 27, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(p2[2048], (R{10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(p2[4096], (R{9, 19}));

  order->insert("k001", 28);  // 10 + 9 keys: split, the first M/2 into a new page
  auto [c3, p3] = pages();
  EXPECT_EQ(c3.version, 2u);
  EXPECT_EQ(c3.root, 4096u);
  EXPECT_EQ(std::filesystem::file_size("k.ntx"), 6144u);
  EXPECT_EQ(p3[5120], (R{26, 28, 27, 1, 2}));
  EXPECT_EQ(p3[1024], (R{4, 5, 6, 7, 8}));
  EXPECT_EQ(p3[4096], (R{3, 9, 19}));
}

TEST_F(OrderFileTest, SplitsWriteNewPagesAtTheEndAndTheHeaderOnce) {
  auto order = make("s.ntx", 80);
  KeyList keys(80);
  for (std::uint32_t r = 1; r <= 10; ++r) keys.add(numbered("k", r + 10), r);
  order->build(keys);
  ASSERT_EQ(std::filesystem::file_size("s.ntx"), 2048u);
  // The root leaf is full: the 11th key splits it (a new page and a new root).
  order->insert("k00", 11);
  EXPECT_EQ(std::filesystem::file_size("s.ntx"), 4096u);
  auto c = check("s.ntx", {false, true});
  EXPECT_EQ(c.version, 2u);
  EXPECT_EQ(c.root, 3072u);
  EXPECT_EQ(c.depth, 2);
  // An insert with room writes no new page and leaves the header alone.
  order->insert("k99", 12);
  c = check("s.ntx", {false, true});
  EXPECT_EQ(c.version, 2u);
  EXPECT_EQ(std::filesystem::file_size("s.ntx"), 4096u);
}

// ---- errors ----

TEST_F(OrderFileTest, CreateErrorOffersRetryAndDefault) {
  std::filesystem::create_directory("dir.ntx");
  services_.errors.script({test::Answer::Retry, test::Answer::Default});
  auto order = OrderFile::create(services_.services, "dir.ntx", OrderShape{"nr", 'C', 8, 0});
  EXPECT_FALSE(order);
  ASSERT_EQ(services_.errors.codes(), (std::vector<std::string>{"DBFNTX/1006", "DBFNTX/1006"}));
  const ErrorRecord& e = services_.errors.raised.back();
  EXPECT_EQ(e.generic_code, 20);
  EXPECT_EQ(e.description, "Create error");
  EXPECT_EQ(e.file_name, "dir.ntx");
  EXPECT_EQ(e.os_code, 5);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
}

TEST_F(OrderFileTest, AFullDiskRaisesTheWriteErrorWithQuitOnly) {
  auto order = make("full.ntx", 80);
  KeyList keys(80);
  for (std::uint32_t r = 1; r <= 200; ++r) keys.add(numbered("k", r), r);
  {
    // Writes past 8 KB fail as on a full disk.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    limit.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(order->build(keys), RunStop);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
  }
  ASSERT_EQ(services_.errors.codes(), (std::vector<std::string>{"DBFNTX/1011"}));
  const ErrorRecord& e = services_.errors.raised[0];
  EXPECT_EQ(e.generic_code, 24);
  EXPECT_EQ(e.description, "Write error");
  EXPECT_EQ(e.file_name, "full.ntx");
  EXPECT_EQ(e.os_code, 112);
  EXPECT_FALSE(e.can_retry);
  EXPECT_FALSE(e.can_default);
  order.reset();  // closing raises nothing more
  EXPECT_EQ(services_.errors.raised.size(), 1u);
}

}  // namespace
}  // namespace zolm::store
