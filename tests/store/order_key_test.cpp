// Key texts of C and N keys, the shape an order takes from its key on the
// blank record, and an order kept up to date through the order hooks of a
// table.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/file_order.h"
#include "store/order_key.h"
#include "store/table_file.h"
#include "support/order_checker.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

// prefix followed by the decimal digits of n.
std::string numbered(std::string prefix, unsigned long n) {
  prefix += std::to_string(n);
  return prefix;
}

OrderShape numeric(int width, int decimals = 0) { return OrderShape{"n", 'N', width, decimals}; }

TEST(KeyText, NumbersBecomeTextsThatSortLikeTheNumbers) {
  struct Case {
    Value value;
    OrderShape shape;
    std::string text;
  };
  const std::vector<Case> cases = {
      {Value::of_whole(0), numeric(10), "0000000000"},
      {Value::of_whole(57), numeric(10), "0000000057"},
      {Value::of_whole(-57), numeric(10), ",,,,,,,,'%"},
      {Value::of_whole(-100), numeric(10), ",,,,,,,+,,"},
      {Value::of_whole(-9), numeric(10), ",,,,,,,,,#"},
      {Value::of_whole(1998, 5), numeric(5), "01998"},
      {Value::of_whole(0, 5), numeric(5), "00000"},
      {Value::of_whole(123456, 5), numeric(5), "*****"},   // does not fit: asterisks stay
      {Value::of_whole(-12345, 5), numeric(5), "*****"},   // no room for the sign
      {Value::of_real(3.5, 4, 2), numeric(7, 2), "0003.50"},
      {Value::of_real(-3.5, 4, 2), numeric(7, 2), ",,,).',"},
      {Value::of_text("abc"), OrderShape{"c", 'C', 5, 0}, "abc  "},
      {Value::of_text("abcdef"), OrderShape{"c", 'C', 3, 0}, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_text(c.value, c.shape), c.text) << c.text;

  // Bytewise order of the texts is numeric order, negatives first.
  std::mt19937 rng(3);
  std::vector<std::int64_t> values = {0, -1, 1, -999999999, 999999999, -10, 10};
  for (int i = 0; i < 400; ++i) values.push_back(static_cast<std::int64_t>(rng() % 2000001) - 1000000);
  for (std::int64_t a : values) {
    for (std::int64_t b : {values[0], values[1], values[3], values[static_cast<std::size_t>(a & 255) % values.size()]}) {
      const std::string ka = key_text(Value::of_whole(a), numeric(10));
      const std::string kb = key_text(Value::of_whole(b), numeric(10));
      EXPECT_EQ(ka < kb, a < b) << a << " " << b;
      EXPECT_EQ(ka == kb, a == b) << a << " " << b;
    }
  }
}

TEST(KeyShape, TheBlankRecordsKeyGivesTypeWidthAndDecimals) {
  struct Case {
    Value blank;
    char type;
    int width;
    int decimals;
  };
  const std::vector<Case> cases = {
      {Value::of_text(std::string(80, ' ')), 'C', 80, 0},
      {Value::of_text(std::string(300, ' ')), 'C', 256, 0},
      {Value::of_whole(0, 5), 'N', 5, 0},
      {Value::of_real(0, 4, 2), 'N', 7, 2},
  };
  for (const Case& c : cases) {
    const OrderShape s = shape_of_key(c.blank, "x");
    EXPECT_EQ(s.type, c.type);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.decimals, c.decimals);
    EXPECT_EQ(s.expression, "x");
  }
}

// A table with the fields of the program's indexed tables.
struct KeyOrderFixture : ::testing::Test {
  test::TempDir dir;
  test::TestServices s;
  std::unique_ptr<TableFile> table;

  void TearDown() override { test::expect_every_order_file_sound(); }

  void SetUp() override {
    table = TableFile::create(s.services, "t", {{"NR", 'C', 8, 0}, {"AU", 'C', 80, 0}, {"ZOLM", 'N', 9, 0}, {"RPY", 'N', 5, 0}});
    ASSERT_TRUE(table);
  }
  void add(const std::string& nr, const std::string& au, std::int64_t zolm, std::int64_t rpy) {
    table->append_blank();
    table->write_field(1, Value::of_text(nr));
    table->write_field(2, Value::of_text(au));
    table->write_field(3, Value::of_whole(zolm));
    table->write_field(4, Value::of_whole(rpy));
    table->commit();
  }
  std::vector<std::uint32_t> walk(FileOrder& order) {
    std::vector<std::uint32_t> seen;
    for (std::uint32_t r = order.first_record(*table); r != 0; r = order.next_record(*table)) {
      seen.push_back(r);
      table->go_to(r);
    }
    return seen;
  }
  // The structural check, and every record's key recomputed from the record.
  void expect_sound(FileOrder& order, bool fresh) {
    const test::OrderCheck c = test::check_order_file(order.file_name(), {fresh, true});
    EXPECT_TRUE(c.ok()) << c.report();
    ASSERT_EQ(c.entries.size(), table->record_count());
    const std::uint32_t here = table->record_number();
    for (const test::OrderEntry& e : c.entries) {
      table->go_to(e.record);
      EXPECT_EQ(e.key, order.current_key(*table)) << "record " << e.record;
    }
    table->go_to(here);
  }
};

TEST_F(KeyOrderFixture, NegatedCountsGiveDescendingOrderWithEqualCountsInRecordOrder) {
  add("a", "x", 5, 1990);
  add("b", "y", 9, 1991);
  add("c", "z", 5, 1992);
  auto order = FileOrder::create(s.services, *table, "zolm.ntx", "-zolm", KeyFunction::negated(KeyFunction::field("zolm")));
  ASSERT_TRUE(order);
  EXPECT_EQ(order->shape().type, 'N');
  EXPECT_EQ(order->shape().width, 10);
  EXPECT_EQ(walk(*order), (std::vector<std::uint32_t>{2, 1, 3}));
  const test::OrderCheck c = test::check_order_file("zolm.ntx", {true, true});
  EXPECT_EQ(c.expression, "-zolm");
  EXPECT_EQ(c.max_keys, 50);
  expect_sound(*order, true);
}

TEST_F(KeyOrderFixture, ShapesOfTheProgramsKeys) {
  add("n1", "b", 1, 1999);
  struct Case {
    const char* expression;
    KeyFunction key;
    char type;
    int width;
    int max_keys;
  };
  const std::vector<Case> cases = {
      {"au", KeyFunction::field("AU"), 'C', 80, 10},
      {"upper(au)", KeyFunction::upper(KeyFunction::field("au")), 'C', 80, 10},
      {"nr", KeyFunction::field("nr"), 'C', 8, 54},
      {"rpy", KeyFunction::field("rpy"), 'N', 5, 66},
      {"-zolm", KeyFunction::negated(KeyFunction::field("zolm")), 'N', 10, 50},
      {"nr+str(rpy)", KeyFunction::concat(KeyFunction::field("nr"), KeyFunction::str(KeyFunction::field("rpy"))), 'C', 13, 42},
  };
  for (const Case& c : cases) {
    auto order = FileOrder::create(s.services, *table, "k.ntx", c.expression, c.key);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->shape().type, c.type) << c.expression;
    EXPECT_EQ(order->shape().width, c.width) << c.expression;
    const test::OrderCheck check = test::check_order_file("k.ntx", {true, true});
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.max_keys, c.max_keys) << c.expression;
    EXPECT_EQ(check.expression, c.expression);
    order->close();
  }
  auto upper = FileOrder::create(s.services, *table, "u.ntx", "upper(au)", KeyFunction::upper(KeyFunction::field("au")));
  table->go_to(1);
  EXPECT_EQ(upper->current_key(*table), "B" + std::string(79, ' '));
}

// The key text read straight from a record's bytes (a field, upper() of a
// field) is the key text of the key's value, on every kind of record: bytes
// beyond ASCII, lower case, blanks, a number field left blank or holding
// bytes no write gives it (leading zeros, a blank after a digit, a sign, a
// point, a letter), the blank record past the end, a key narrower or wider
// than its field, and a name the table does not have.
TEST_F(KeyOrderFixture, KeysReadFromTheRecordEqualTheKeysOfTheValues) {
  add("n1", "b\xC3\xA9z, ab-c", 1, 1999);
  add("n10000000", "", -7, 0);
  add("", std::string(80, 'q'), 0, 20);
  table->append_blank();
  table->commit();
  // Raw bytes of ZOLM (9 wide) and RPY (5 wide) after NR and AU.
  const std::vector<std::pair<std::string, std::string>> numbers = {
      {"000000012", "01998"}, {"  12     ", "  0  "}, {"       -7", "   -7"}, {"     12.5", " 12.5"},
      {"   1e3   ", "19 98"}, {"    x    ", "    a"}, {"123456789", "99999"}, {"        0", "    0"},
  };
  for (const auto& [zolm, rpy] : numbers) {
    table->append_blank();
    table->write_raw_record(" " + std::string(8, 'r') + std::string(80, ' ') + zolm + rpy);
    table->commit();
  }
  const std::vector<std::pair<const char*, KeyFunction>> keys = {
      {"au", KeyFunction::field("AU")},
      {"upper(au)", KeyFunction::upper(KeyFunction::field("au"))},
      {"nr", KeyFunction::field("nr")},
      {"rpy", KeyFunction::field("rpy")},
      {"upper(rpy)", KeyFunction::upper(KeyFunction::field("rpy"))},
      {"nope", KeyFunction::field("nope")},
      {"-zolm", KeyFunction::negated(KeyFunction::field("zolm"))},
  };
  const std::vector<OrderShape> shapes = {{"c3", 'C', 3, 0},   {"c80", 'C', 80, 0}, {"c100", 'C', 100, 0},
                                          {"n5", 'N', 5, 0},   {"n10", 'N', 10, 0}, {"n8.2", 'N', 8, 2}};
  for (const auto& [name, key] : keys) {
    for (const OrderShape& shape : shapes) {
      for (std::uint32_t r = 1; r <= table->record_count() + 1; ++r) {
        table->go_to(r);
        std::string into = "left over";
        key.key_into(*table, shape, into);
        EXPECT_EQ(into, key_text(key(*table), shape)) << name << " " << shape.expression << " record " << r;
      }
    }
  }
}

TEST_F(KeyOrderFixture, CreationLeavesTheTableWhereItWas) {
  for (int i = 0; i < 5; ++i) add(numbered("n", 5 - i), "a", i, 2000);
  table->go_to(3);
  auto order = FileOrder::create(s.services, *table, "nr.ntx", "nr", KeyFunction::field("nr"));
  ASSERT_TRUE(order);
  EXPECT_EQ(table->record_number(), 3u);
  EXPECT_EQ(walk(*order), (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
}

// Changes and appends through the hooks, in the way a work area drives them,
// with the structure checked against the records after each round.
TEST_F(KeyOrderFixture, HooksKeepTheOrderEqualToTheRecords) {
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) add(numbered("n", rng() % 40), "a", 0, static_cast<std::int64_t>(1900 + rng() % 30));
  auto order = FileOrder::create(s.services, *table, "rpy.ntx", "rpy", KeyFunction::field("rpy"));
  ASSERT_TRUE(order);
  expect_sound(*order, true);
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 200; ++i) {
      if (rng() % 3 == 0) {
        table->append_blank();
        table->write_field(4, Value::of_whole(static_cast<std::int64_t>(1900 + rng() % 30)));
        table->commit();
        order->take_key(*table, true);
      } else {
        table->go_to(1 + rng() % table->record_count());
        order->note_old_key(*table);
        table->write_field(4, Value::of_whole(static_cast<std::int64_t>(1890 + rng() % 50)));
        table->commit();
        order->take_key(*table, false);
      }
    }
    expect_sound(*order, false);
  }
  // The walk visits every record once, in key order.
  const std::vector<std::uint32_t> seen = walk(*order);
  ASSERT_EQ(seen.size(), table->record_count());
  std::string previous;
  for (std::uint32_t r : seen) {
    table->go_to(r);
    const std::string key = order->current_key(*table);
    EXPECT_LE(previous, key);
    previous = key;
  }
}

TEST_F(KeyOrderFixture, RebuildTakesThePackedRecords) {
  for (int i = 0; i < 50; ++i) add(numbered("n", i % 7), "a", 0, 1950 + i);
  auto order = FileOrder::create(s.services, *table, "nr.ntx", "nr", KeyFunction::field("nr"));
  ASSERT_TRUE(order);
  for (std::uint32_t r = 1; r <= 50; r += 2) {
    table->go_to(r);
    table->mark_deleted();
    table->commit();
  }
  table->pack();
  order->rebuild(*table);
  EXPECT_EQ(table->record_count(), 25u);
  const test::OrderCheck c = test::check_order_file("nr.ntx", {true, true});
  EXPECT_EQ(c.version, 1u);
  expect_sound(*order, true);
}

}  // namespace
}  // namespace zolm::store
