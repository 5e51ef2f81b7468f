// Orders in work areas: creating an order, seeking, walking with skip, keys
// taken at commit, pack, clearing the orders, and the errors.
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/order_commands.h"
#include "store/file_order.h"
#include "store/table_file.h"
#include "store/work_areas.h"
#include "support/order_checker.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

KeyFunction field(const char* name) { return KeyFunction::field(name); }

struct OrderAreaTest : ::testing::Test {
  test::TempDir dir;
  test::TestServices ts;
  WorkAreas areas{ts.services};

  // Every order file is sound; the controlling order, if any, also holds
  // exactly the keys of the records.
  void TearDown() override {
    test::expect_every_order_file_sound();
    if (areas.current().in_use() && areas.current().controlling_order()) {
      areas.current().commit();
      expect_sound(areas.current().controlling_order()->file_name(), false);
    }
  }

  // A table in the current area with one C and one N field, one record per
  // (text, number), committed.
  void make_table(const std::string& name, const std::vector<std::pair<std::string, std::int64_t>>& rows,
                  int text_width = 8, int number_width = 5) {
    auto table = TableFile::create(ts.services, name, {{"NR", 'C', text_width, 0}, {"RPY", 'N', number_width, 0}});
    ASSERT_TRUE(table);
    for (const auto& [text, number] : rows) {
      table->append_blank();
      table->write_field(1, Value::of_text(text));
      table->write_field(2, Value::of_whole(number, number_width));
    }
    table->commit();
    areas.current().attach(std::move(table), alias_of(name));
  }

  // Every record of the current area in the walk from the top.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> seen;
    for (areas.go_top(); !areas.eof(); areas.skip(1)) seen.push_back(areas.record_number());
    return seen;
  }

  // The structure, and one entry per record with the key recomputed from it.
  void expect_sound(const std::string& file, bool fresh) {
    const test::OrderCheck c = test::check_order_file(file, {fresh, true});
    EXPECT_TRUE(c.ok()) << c.report();
    auto* order = dynamic_cast<FileOrder*>(areas.current().controlling_order());
    ASSERT_TRUE(order);
    TableFile& table = *areas.current().table();
    ASSERT_EQ(c.entries.size(), table.record_count());
    const std::uint32_t here = table.record_number();
    for (const test::OrderEntry& e : c.entries) {
      table.go_to(e.record);
      EXPECT_EQ(e.key, order->current_key(table)) << "record " << e.record;
    }
    table.go_to(here);
  }
};

TEST_F(OrderAreaTest, AnOrderOverAnEmptyTableIsHeaderAndEmptyRoot) {
  make_table("e", {});
  create_index(areas, "e", "nr", field("nr"));
  EXPECT_EQ(std::filesystem::file_size("e.ntx"), 2048u);
  const test::OrderCheck c = test::check_order_file("e.ntx", {true, true});
  EXPECT_TRUE(c.ok()) << c.report();
  EXPECT_EQ(c.version, 1u);
  EXPECT_EQ(c.root, 1024u);
  EXPECT_TRUE(areas.eof());
  EXPECT_EQ(areas.record_number(), 1u);
  EXPECT_FALSE(areas.seek(""));
  EXPECT_TRUE(areas.eof());
  EXPECT_TRUE(areas.bof());
}

TEST_F(OrderAreaTest, EqualKeysWalkInRecordOrder) {
  make_table("cs", {{"n1", 0}, {"n2", 0}, {"n1", 0}});
  areas.go_to(2);
  create_index(areas, "nr", "nr", field("nr"));
  EXPECT_EQ(areas.record_number(), 1u);  // the new order goes top
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 3, 2}));
  EXPECT_TRUE(areas.eof());
  expect_sound("nr.ntx", true);
}

TEST_F(OrderAreaTest, SeekCases) {
  make_table("wc10", {{"PHYSICS", 0}, {"CHEMISTRY", 0}, {"PHYSIOLOGY", 0}, {"ZOOLOGY", 0}, {"CHEM", 0}}, 60);
  create_index(areas, "sc", "sc", field("nr"));
  struct Case {
    std::string text;
    bool found;
    std::uint32_t record;  // phantom: 6
  };
  const std::vector<Case> cases = {
      {"PHY", true, 1},                           // the first name in byte order beginning with it
      {"CHE", true, 5},                           // CHEM + blanks before CHEMISTRY
      {"PHYSIO", true, 3},
      {"", true, 5},                              // the empty text: the first key
      {"MATH", false, 6},                         // greater names exist, none begins with it
      {"ZZZ", false, 6},
      {std::string("ZOOLOGY") + std::string(60, ' ') + "more", true, 4},  // cut to the key width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(areas.seek(c.text), c.found) << c.text;
    EXPECT_EQ(areas.found(), c.found) << c.text;
    EXPECT_EQ(areas.record_number(), c.record) << c.text;
    EXPECT_EQ(areas.eof(), !c.found) << c.text;
    EXPECT_FALSE(areas.bof()) << c.text;
  }
  // A found seek walks on in the order.
  ASSERT_TRUE(areas.seek("PHYSICS"));
  areas.skip(1);
  EXPECT_EQ(areas.record_number(), 3u);
  EXPECT_TRUE(ts.errors.raised.empty());
}

TEST_F(OrderAreaTest, NegatedCountsOrderDescendingWithTiesInRecordOrder) {
  auto table = TableFile::create(ts.services, "median", {{"RPY", 'N', 5, 0}, {"ZOLM", 'N', 9, 0}});
  ASSERT_TRUE(table);
  for (std::int64_t z : {5, 9, 5}) {
    table->append_blank();
    table->write_field(2, Value::of_whole(z, 9));
  }
  areas.current().attach(std::move(table), "MEDIAN");
  create_index(areas, "zolm", "-zolm", KeyFunction::negated(field("zolm")));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 1, 3}));
  const test::OrderCheck c = test::check_order_file("zolm.ntx", {true, true});
  EXPECT_EQ(c.key_width, 10);
  EXPECT_EQ(c.expression, "-zolm");
}

TEST_F(OrderAreaTest, AnAppendedYearEntersTheOrderAtTheNextSkip) {
  make_table("zolm2", {{"", 1905}, {"", 1907}});
  create_index(areas, "rpy2", "rpy", field("rpy"));
  ASSERT_EQ(areas.record_number(), 1u);
  areas.current().append_blank();
  areas.current().write_field(2, Value::of_whole(1906, 5));
  areas.skip(1);
  EXPECT_EQ(areas.record_number(), 2u);  // 1907
  areas.skip(-1);
  EXPECT_EQ(areas.record_number(), 3u);  // 1906
  areas.skip(-1);
  EXPECT_EQ(areas.record_number(), 1u);  // 1905
  areas.skip(-1);
  EXPECT_EQ(areas.record_number(), 1u);
  EXPECT_TRUE(areas.bof());
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 3, 2}));
  expect_sound("rpy2.ntx", false);
}

// Skipping through a long run of equal keys keeps the cursor: a few page
// looks per step, never a search from the root through the run.
TEST_F(OrderAreaTest, WalkingEqualKeysCostsConstantPageLooksPerStep) {
  const std::uint32_t n = 20000;
  make_table("cr", std::vector<std::pair<std::string, std::int64_t>>(n, {"", 1999}));
  create_index(areas, "rpy", "rpy", field("rpy"));
  auto* order = dynamic_cast<FileOrder*>(areas.current().controlling_order());
  ASSERT_TRUE(order);
  std::uint64_t before = order->file().page_visits();
  std::uint32_t steps = 0;
  for (areas.go_top(); !areas.eof(); areas.skip(1)) ++steps;
  EXPECT_EQ(steps, n);
  EXPECT_LT(order->file().page_visits() - before, 3u * n);
  before = order->file().page_visits();
  areas.go_to(0);
  for (areas.skip(-1); !areas.bof(); areas.skip(-1)) ++steps;
  EXPECT_EQ(steps, 2 * n);
  EXPECT_LT(order->file().page_visits() - before, 3u * n);
  // A go-to in the middle of the run finds the record's entry directly.
  before = order->file().page_visits();
  for (std::uint32_t r = 1000; r < 2000; ++r) {
    areas.go_to(r);
    areas.skip(1);
    ASSERT_EQ(areas.record_number(), r + 1);
  }
  EXPECT_LT(order->file().page_visits() - before, 1000u * 20);
}

// The key text of the current record taken from the controlling order where
// the walk stands on its entry: equal to the key the record gives, along a
// walk over many pages both ways and after a seek; none where the order does
// not stand on the record's entry or the record has a change not committed.
TEST_F(OrderAreaTest, TheKeyTextOfTheCurrentRecordComesFromTheOrderWhereItStands) {
  std::vector<std::pair<std::string, std::int64_t>> rows;
  std::mt19937 rng(4);
  for (int i = 0; i < 3000; ++i) rows.push_back({"", static_cast<std::int64_t>(rng() % 2100) - 50});
  make_table("cr", rows);
  EXPECT_FALSE(areas.current().controlling_key_text());  // no order
  create_index(areas, "rpy", "rpy", field("rpy"));
  auto* order = dynamic_cast<FileOrder*>(areas.current().controlling_order());
  ASSERT_TRUE(order);
  auto expect_key_of_record = [&] {
    const std::optional<std::string_view> key = areas.current().controlling_key_text();
    ASSERT_TRUE(key) << "record " << areas.record_number();
    EXPECT_EQ(std::string(*key), order->current_key(*areas.current().table())) << "record " << areas.record_number();
  };
  std::uint32_t steps = 0;
  for (areas.go_top(); !areas.eof(); areas.skip(1), ++steps) expect_key_of_record();
  EXPECT_EQ(steps, 3000u);
  EXPECT_FALSE(areas.current().controlling_key_text());  // the phantom record
  for (areas.skip(-1); !areas.bof(); areas.skip(-1)) expect_key_of_record();
  ASSERT_TRUE(areas.seek("02000"));
  expect_key_of_record();

  // A go-to leaves the order where it stood: no key until a skip lands.
  areas.go_to(areas.record_number() == 17 ? 18 : 17);
  EXPECT_FALSE(areas.current().controlling_key_text());
  areas.skip(1);
  expect_key_of_record();
  // A pending change: the order's key is not the record's any more.
  areas.current().write_field(2, Value::of_whole(7, 5));
  EXPECT_FALSE(areas.current().controlling_key_text());
  areas.skip(1);
  expect_key_of_record();
}

TEST_F(OrderAreaTest, AfterGoToTheSkipContinuesFromThatRecordsPlace) {
  make_table("t", {{"c", 0}, {"a", 0}, {"d", 0}, {"b", 0}});
  create_index(areas, "t", "nr", field("nr"));
  areas.go_to(3);
  areas.skip(1);
  EXPECT_TRUE(areas.eof());  // d is the last key
  areas.go_to(1);
  areas.skip(1);
  EXPECT_EQ(areas.record_number(), 3u);
  areas.go_to(4);
  areas.skip(-1);
  EXPECT_EQ(areas.record_number(), 2u);
  areas.go_to(0);
  areas.skip(-1);
  EXPECT_EQ(areas.record_number(), 3u);  // from the phantom record: the last key
}

TEST_F(OrderAreaTest, ChangedKeysMoveAndTheWalkFollows) {
  std::vector<std::pair<std::string, std::int64_t>> rows;
  std::mt19937 rng(9);
  for (int i = 0; i < 2000; ++i) rows.push_back({"", 1900 + static_cast<std::int64_t>(rng() % 25)});
  make_table("cr", rows);
  create_index(areas, "rpy", "rpy", field("rpy"));
  expect_sound("rpy.ntx", true);
  for (int i = 0; i < 3000; ++i) {
    const unsigned what = rng() % 4;
    if (what == 0) {
      areas.current().append_blank();
      areas.current().write_field(2, Value::of_whole(1880 + static_cast<std::int64_t>(rng() % 60), 5));
    } else {
      areas.go_to(1 + rng() % areas.current().table()->record_count());
      areas.current().write_field(2, Value::of_whole(1880 + static_cast<std::int64_t>(rng() % 60), 5));
      if (what == 1) areas.skip(rng() % 2 ? 1 : -1);
    }
  }
  areas.current().commit();
  expect_sound("rpy.ntx", false);
  // The walk is in key order and visits every record once.
  std::vector<std::uint32_t> seen = walk();
  ASSERT_EQ(seen.size(), areas.current().table()->record_count());
  std::int64_t previous = -1;
  for (std::uint32_t r : seen) {
    areas.go_to(r);
    const std::int64_t year = areas.current().read_field(2).whole;
    EXPECT_LE(previous, year);
    previous = year;
  }
}

TEST_F(OrderAreaTest, DeletedRecordsStayInTheOrderAndPackRebuildsIt) {
  make_table("t", {{"d", 0}, {"a", 0}, {"c", 0}, {"b", 0}});
  areas.go_to(2);
  areas.current().mark_deleted();
  create_index(areas, "t", "nr", field("nr"));
  EXPECT_EQ(areas.record_number(), 2u);  // go top lands on the deleted record
  EXPECT_TRUE(areas.current().is_deleted());
  areas.go_to(4);
  areas.current().mark_deleted();
  areas.current().pack();
  EXPECT_EQ(areas.current().table()->record_count(), 2u);
  EXPECT_EQ(areas.record_number(), 2u);  // c, the first key of what is left
  const test::OrderCheck c = test::check_order_file("t.ntx", {true, true});
  EXPECT_TRUE(c.ok()) << c.report();
  EXPECT_EQ(c.version, 1u);
  EXPECT_EQ(std::filesystem::file_size("t.ntx"), 2048u);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 1}));
  expect_sound("t.ntx", true);
}

TEST_F(OrderAreaTest, ClearingTheOrdersLeavesThePointerAndRecordOrder) {
  make_table("t", {{"c", 0}, {"a", 0}, {"b", 0}});
  create_index(areas, "t", "nr", field("nr"));
  ASSERT_EQ(areas.record_number(), 2u);
  areas.current().write_field(1, Value::of_text("z"));
  clear_orders(areas);
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_EQ(areas.current().controlling_order(), nullptr);
  EXPECT_TRUE(std::filesystem::exists("t.ntx"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3}));
  // The pending change was committed with its key before the order closed.
  const test::OrderCheck c = test::check_order_file("t.ntx");
  EXPECT_TRUE(c.ok()) << c.report();
  EXPECT_EQ(c.entries.back().record, 2u);
  EXPECT_EQ(c.entries.back().key, "z       ");
}

TEST_F(OrderAreaTest, ANewOrderClosesTheOthersAndAFailedOneKeepsThem) {
  make_table("t", {{"b", 2}, {"a", 1}, {"c", 0}});
  create_index(areas, "by_nr", "nr", field("nr"));
  create_index(areas, "by_rpy", "rpy", field("rpy"));
  ASSERT_EQ(areas.current().orders().size(), 1u);
  EXPECT_EQ(areas.current().controlling_order()->file_name(), "by_rpy.ntx");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{3, 2, 1}));
  // The closed order's file is free again: it can be created anew.
  std::filesystem::create_directory("dir.ntx");
  areas.go_to(2);
  ts.errors.script({test::Answer::Retry, test::Answer::Default});
  create_index(areas, "dir", "nr", field("nr"));
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1006", "DBFNTX/1006"}));
  EXPECT_EQ(ts.errors.raised[0].file_name, "dir.ntx");
  EXPECT_EQ(areas.record_number(), 2u);
  ASSERT_NE(areas.current().controlling_order(), nullptr);
  EXPECT_EQ(areas.current().controlling_order()->file_name(), "by_rpy.ntx");
}

TEST_F(OrderAreaTest, ErrorsWithoutATableOrWithoutAnOrder) {
  EXPECT_THROW(create_index(areas, "x", "nr", field("nr")), RunStop);
  EXPECT_THROW(clear_orders(areas), RunStop);
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBCMD/2001", "DBCMD/2001"}));
  EXPECT_EQ(ts.errors.raised[0].operation, "DBCREATEINDEX");
  EXPECT_EQ(ts.errors.raised[1].operation, "ORDLISTCLEAR");
  EXPECT_FALSE(std::filesystem::exists("x.ntx"));

  // A seek without an order: Default reports not found and nothing moves.
  make_table("t", {{"a", 0}, {"b", 0}});
  areas.go_to(2);
  EXPECT_FALSE(areas.seek("a"));
  EXPECT_EQ(ts.errors.codes().back(), "DBFNTX/1201");
  EXPECT_EQ(ts.errors.raised.back().description, "Workarea not indexed");
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_FALSE(areas.eof());
}

}  // namespace
}  // namespace zolm::store
