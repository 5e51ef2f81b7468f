// Field writes and reads of C and N fields, the width and type errors, the
// phantom record and raw records.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

struct FieldsFixture : ::testing::Test {
  test::TempDir dir;
  test::TestServices s;
  std::unique_ptr<TableFile> table;

  void SetUp() override {
    table = TableFile::create(s.services, "t",
                              {{"NAME", 'C', 8, 0}, {"LONG", 'C', 254, 0}, {"N4", 'N', 4, 0},
                               {"N9", 'N', 9, 0}, {"Q", 'N', 7, 2}});
    ASSERT_TRUE(table);
    table->append_blank();
  }
  std::string stored(int n) { return std::string(table->field_bytes(n)); }
};

TEST_F(FieldsFixture, NumbersAreWrittenInTheFieldsWidthAndDecimals) {
  struct Case {
    int field;
    Value value;
    const char* bytes;
  };
  const Case cases[] = {
      {5, Value::of_real(20.03, 10, 2), "  20.03"},
      {4, Value::of_whole(-12), "      -12"},
      {5, Value::of_real(-0.004, 10, 3), "   0.00"},  // no sign when every digit shown is 0
      {5, Value::of_whole(7), "   7.00"},
      {3, Value::of_real(2.5, 10, 2), "   3"},
      {3, Value::of_whole(1), "   1"},
      {3, Value::of_whole(9999), "9999"},
  };
  for (const Case& c : cases) {
    table->write_field(c.field, c.value);
    EXPECT_EQ(stored(c.field), c.bytes);
  }
  EXPECT_TRUE(s.errors.raised.empty());
}

TEST_F(FieldsFixture, NumberTooWideLeavesAsterisksAndRaisesTheWidthError) {
  table->write_field(3, Value::of_whole(12345));
  EXPECT_EQ(stored(3), "****");
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1021"});
  const ErrorRecord& e = s.errors.raised[0];
  EXPECT_EQ(e.generic_code, 34);
  EXPECT_EQ(e.description, "Data width error");
  EXPECT_EQ(e.operation, "N4");
  EXPECT_TRUE(e.file_name.empty());
  EXPECT_TRUE(e.can_default);
  EXPECT_FALSE(e.can_retry);

  // After Default the asterisks are committed and read back as 0.
  table->commit();
  table->close();
  table = TableFile::open(s.services, "t");
  ASSERT_TRUE(table);
  EXPECT_EQ(stored(3), "****");
  Value v = table->read_field(3);
  EXPECT_EQ(v.kind, Value::Kind::Whole);
  EXPECT_EQ(v.whole, 0);
}

TEST_F(FieldsFixture, WrongTypesRaiseTheTypeErrorAndLeaveTheField) {
  table->write_field(1, Value::of_text("keep"));
  table->write_field(3, Value::of_whole(5));
  table->write_field(3, Value::of_text("12"));
  table->write_field(1, Value::of_whole(3));
  EXPECT_EQ(stored(3), "   5");
  EXPECT_EQ(stored(1), "keep    ");
  ASSERT_EQ(s.errors.codes(), (std::vector<std::string>{"DBFNTX/1020", "DBFNTX/1020"}));
  EXPECT_EQ(s.errors.raised[0].operation, "N4");
  EXPECT_EQ(s.errors.raised[1].operation, "NAME");
  EXPECT_EQ(s.errors.raised[0].description, "Data type error");
  EXPECT_EQ(s.errors.raised[0].generic_code, 33);
}

TEST_F(FieldsFixture, TextsAreCutOrPaddedWithoutError) {
  table->write_field(2, Value::of_text(std::string(300, 'x')));
  EXPECT_EQ(table->read_field(2).text, std::string(254, 'x'));
  table->write_field(1, Value::of_text("ab"));
  EXPECT_EQ(table->read_field(1).text, "ab      ");
  table->write_field(1, Value::of_text(std::string("\xe9\x01 z", 4)));
  EXPECT_EQ(table->read_field(1).text, std::string("\xe9\x01 z    ", 8));
  EXPECT_TRUE(s.errors.raised.empty());
}

TEST_F(FieldsFixture, NumericReadsTakeTheFieldsShape) {
  // Blank fields.
  Value blank = table->read_field(3);
  EXPECT_EQ(blank.kind, Value::Kind::Whole);
  EXPECT_EQ(blank.whole, 0);
  EXPECT_EQ(blank.width, 4);
  Value q = table->read_field(5);
  EXPECT_EQ(q.kind, Value::Kind::Real);
  EXPECT_EQ(q.real, 0.0);
  EXPECT_EQ(q.decimals, 2);
  EXPECT_EQ(q.width, 4);

  table->write_field(5, Value::of_real(20.03, 10, 2));
  q = table->read_field(5);
  EXPECT_DOUBLE_EQ(q.real, 20.03);
  EXPECT_EQ(q.width, 4);
  EXPECT_EQ(q.decimals, 2);

  table->write_field(4, Value::of_whole(-12));
  Value n9 = table->read_field(4);
  EXPECT_EQ(n9.kind, Value::Kind::Whole);
  EXPECT_EQ(n9.whole, -12);
  EXPECT_EQ(n9.width, 9);

  // A point in an N(w,0) field (written by someone else) reads as a real.
  table->write_raw_record(std::string(" ") + std::string(8 + 254 + 4, ' ') + "     1.5" + " " +
                          std::string(7, ' '));
  Value odd = table->read_field(4);
  EXPECT_EQ(odd.kind, Value::Kind::Real);
  EXPECT_DOUBLE_EQ(odd.real, 1.5);
  EXPECT_EQ(odd.width, 9);
  EXPECT_EQ(odd.decimals, 0);
}

TEST_F(FieldsFixture, ThePhantomRecordIgnoresWritesAndReadsBlank) {
  table->write_field(1, Value::of_text("real"));
  table->commit();
  table->go_to(2);
  EXPECT_TRUE(table->on_phantom());
  EXPECT_EQ(table->record_number(), 2u);
  table->write_field(1, Value::of_text("ghost"));
  table->write_field(3, Value::of_whole(123456));  // would not fit: still no error
  table->write_field(3, Value::of_text("wrong type"));
  table->mark_deleted();
  table->write_raw_record(std::string(table->record_length(), '*'));
  EXPECT_FALSE(table->is_deleted());
  EXPECT_FALSE(table->commit());
  EXPECT_EQ(table->read_field(1).text, "        ");
  EXPECT_EQ(table->read_field(3).whole, 0);
  EXPECT_EQ(table->raw_record(), std::string(table->record_length(), ' '));
  EXPECT_TRUE(s.errors.raised.empty());
  table->go_to(0);
  EXPECT_TRUE(table->on_phantom());
  table->close();

  std::string bytes = test::read_file("t.dbf");
  EXPECT_EQ(bytes.size(), table->header_length() + table->record_length() + 1u);
  EXPECT_EQ(test::le32_at(bytes, 4), 1u);
  EXPECT_EQ(bytes.find("ghost"), std::string::npos);
}

TEST_F(FieldsFixture, RawRecordsCarryTheDeletionFlag) {
  std::string raw(table->record_length(), ' ');
  raw[0] = '*';
  raw.replace(1, 8, "copied  ");
  table->write_raw_record(raw);
  EXPECT_TRUE(table->is_deleted());
  EXPECT_EQ(table->read_field(1).text, "copied  ");
  table->append_blank();
  EXPECT_FALSE(table->is_deleted());
  table->go_to(1);
  EXPECT_EQ(table->raw_record(), raw);
}

TEST_F(FieldsFixture, AGoToCommitsAChangeLeftPending) {
  table->write_field(1, Value::of_text("first"));
  table->append_blank();
  table->write_field(1, Value::of_text("second"));
  table->go_to(1);  // no commit() before it
  EXPECT_EQ(table->read_field(1).text, "first   ");
  table->go_to(2);
  EXPECT_EQ(table->read_field(1).text, "second  ");
}

TEST_F(FieldsFixture, FieldNumbersAreFoundByNameInAnyCase) {
  EXPECT_EQ(table->field_number("name"), 1);
  EXPECT_EQ(table->field_number("Q"), 5);
  EXPECT_EQ(table->field_number("missing"), 0);
  EXPECT_EQ(table->fields()[4].offset, 1 + 8 + 254 + 4 + 9);
}

// Many records, read and changed in every order, against a model: the
// read-ahead and the gathered writes must never show stale bytes.
TEST(TableFileBuffers, ScatteredReadsAndWritesMatchAModel) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  const std::uint32_t n = 5000;
  std::vector<int> model(n + 1);
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->append_blank();
    model[i] = static_cast<int>(i % 9000);
    table->write_field(3, Value::of_whole(model[i]));
  }
  auto check = [&](std::uint32_t i) {
    table->go_to(i);
    ASSERT_EQ(table->read_field(3).whole, model[i]) << "record " << i;
  };
  // Forward, backward, strided, with changes in between.
  for (std::uint32_t i = 1; i <= n; ++i) check(i);
  for (std::uint32_t i = n; i >= 1; i -= 7) {
    check(i);
    model[i] = static_cast<int>((i * 31) % 9000);
    table->write_field(3, Value::of_whole(model[i]));
    table->commit();
    if (i < 8) break;
  }
  for (std::uint32_t i = 1; i <= n; ++i) check(i);
  // A forward scan that changes every few records, reading the others.
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->go_to(i);
    if (i % 3 == 0 || i % 11 == 0) {
      model[i] = static_cast<int>((i * 7) % 9000);
      table->write_field(3, Value::of_whole(model[i]));
    } else {
      ASSERT_EQ(table->read_field(3).whole, model[i]) << "record " << i;
    }
  }
  for (std::uint32_t i = 2; i <= n; i += 3) {
    table->go_to(i);
    table->mark_deleted();
  }
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->go_to(i);
    ASSERT_EQ(table->is_deleted(), i % 3 == 2) << "record " << i;
    check(i);
  }
  for (std::uint32_t i = 3; i <= n; i += 1013) {
    table->go_to(i);
    table->read_field(3);
    model[i] = 4242;
    table->write_field(3, Value::of_whole(4242));
    table->go_to(i + 1);  // commits
    check(i);
  }
  table->close();

  table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->record_count(), n);
  for (std::uint32_t i = 1; i <= n; ++i) check(i);
  EXPECT_TRUE(s.errors.raised.empty());
}

// An "au" table whose records 1..n hold their own number in field 3, written
// and opened again, so that nothing of it is held in memory yet; null when
// either fails.
std::unique_ptr<TableFile> numbered_au_table(test::TestServices& s, std::uint32_t n) {
  auto table = TableFile::create(s.services, "au", test::au_fields());
  if (!table) return nullptr;
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->append_blank();
    table->write_field(3, Value::of_whole(i));
  }
  table->close();
  return TableFile::open(s.services, "au");
}

// A forward walk reads records where the read-ahead holds them; a change to
// such a record shows at once, in every read of it, before and after its
// commit, and the records around it keep their bytes.
TEST(TableFileBuffers, AChangeToARecordReadInPlaceShowsAtOnceAndOnlyThere) {
  test::TempDir dir;
  test::TestServices s;
  const std::uint32_t n = 3000;
  auto table = numbered_au_table(s, n);
  ASSERT_TRUE(table);
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->go_to(i);
    const std::string before(table->raw_record());
    ASSERT_EQ(table->read_field(3).whole, i);
    if (i % 5 != 0) continue;
    table->write_field(3, Value::of_whole(i + 5000));
    ASSERT_EQ(table->read_field(3).whole, i + 5000);
    ASSERT_NE(std::string(table->raw_record()), before);
    table->mark_deleted();
    ASSERT_TRUE(table->is_deleted());
    table->commit();
    ASSERT_EQ(table->read_field(3).whole, i + 5000);
  }
  for (std::uint32_t i = n; i >= 1; --i) {
    table->go_to(i);
    ASSERT_EQ(table->read_field(3).whole, i % 5 == 0 ? i + 5000 : i) << "record " << i;
    ASSERT_EQ(table->is_deleted(), i % 5 == 0) << "record " << i;
  }
  EXPECT_TRUE(s.errors.raised.empty());
}

// A walk backwards reads records where the blocks of records read out of
// order hold them; a change to such a record shows at once and is kept, and
// the records of its block keep their bytes.
TEST(TableFileBuffers, AChangeToARecordReadInPlaceFromABlockShowsAtOnceAndOnlyThere) {
  test::TempDir dir;
  test::TestServices s;
  const std::uint32_t n = 3000;
  auto table = numbered_au_table(s, n);
  ASSERT_TRUE(table);
  for (std::uint32_t i = n; i >= 1; --i) {
    table->go_to(i);
    ASSERT_EQ(table->read_field(3).whole, i) << "record " << i;
    if (i % 7 != 0) continue;
    table->write_field(3, Value::of_whole(i + 5000));
    ASSERT_EQ(table->read_field(3).whole, i + 5000);
    table->commit();
    // The record before it, read again from its block, kept its bytes.
    if (i < n) {
      table->go_to(i + 1);
      ASSERT_EQ(table->read_field(3).whole, (i + 1) % 7 == 0 ? i + 5001 : i + 1) << "record " << i + 1;
      table->go_to(i);
      ASSERT_EQ(table->read_field(3).whole, i + 5000);
    }
  }
  table->close();
  table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  for (std::uint32_t i = 1; i <= n; ++i) {
    table->go_to(i);
    ASSERT_EQ(table->read_field(3).whole, i % 7 == 0 ? i + 5000 : i) << "record " << i;
  }
  EXPECT_TRUE(s.errors.raised.empty());
}

// Records read out of order are kept in blocks; an append into the last,
// partly read block and a pack that moves every record must show through.
TEST(TableFileBuffers, AppendsAndAPackAfterScatteredReadsReadAsStored) {
  test::TempDir dir;
  test::TestServices s;
  // Wide records, many more than one read-ahead holds.
  auto table = TableFile::create(s.services, "wide",
                                 {{"NR", 'C', 8, 0}, {"TEXT", 'C', 254, 0}, {"AUNR", 'N', 6, 0}});
  ASSERT_TRUE(table);
  std::vector<int> model(1, 0);  // model[i]: the AUNR of record i
  auto append = [&](int value) {
    table->append_blank();
    table->write_field(3, Value::of_whole(value));
    model.push_back(value);
  };
  auto check_backwards = [&] {
    for (std::uint32_t i = table->record_count(); i >= 1; --i) {
      table->go_to(i);
      ASSERT_EQ(table->read_field(3).whole, model[i]) << "record " << i;
    }
  };
  for (int i = 1; i <= 12000; ++i) append(i);
  check_backwards();  // every block read out of order, the last one partly filled
  for (int i = 12001; i <= 12100; ++i) append(i);
  check_backwards();
  for (std::uint32_t i = table->record_count(); i >= 1; i -= 5) {  // changes in read blocks
    table->go_to(i);
    model[i] = -model[i];
    table->write_field(3, Value::of_whole(model[i]));
    if (i <= 5) break;
  }
  table->commit();
  check_backwards();
  for (std::uint32_t i = 1; i <= table->record_count(); i += 2) {
    table->go_to(i);
    table->mark_deleted();
  }
  table->pack();
  std::vector<int> kept(1, 0);
  for (std::size_t i = 2; i < model.size(); i += 2) kept.push_back(model[i]);
  model = kept;
  ASSERT_EQ(table->record_count(), model.size() - 1);
  check_backwards();
  EXPECT_TRUE(s.errors.raised.empty());
}

// Bytes this process has read through read system calls so far.
std::uint64_t bytes_read_so_far() {
  std::ifstream in("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (in >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

// A walk that takes turns between a few runs of records, some tens of
// records at a time (as an order by article number as text does: "n1",
// "n10", "n100" and "n1000" each lead a run), after a scan and with changes
// and deletions on the way: every record reads as stored, also after the
// close, and the walk reads the file about once over instead of fetching
// each run anew at every turn.
TEST(TableFileBuffers, AWalkTakingTurnsBetweenRunsReadsTheFileAboutOnce) {
  for (const std::uint32_t runs : {2u, 5u}) {
    SCOPED_TRACE(runs);
    test::TempDir dir;
    test::TestServices s;
    auto table = TableFile::create(s.services, "cs", {{"NR", 'C', 8, 0}, {"CS", 'C', 254, 0}, {"CSNR", 'N', 6, 0}});
    ASSERT_TRUE(table);
    constexpr std::uint32_t kRecords = 30000;
    constexpr std::uint32_t kTurn = 40;
    std::vector<int> model(1, 0);  // model[i]: the CSNR of record i
    for (std::uint32_t i = 1; i <= kRecords; ++i) {
      table->append_blank();
      model.push_back(static_cast<int>(i % 1000));
      table->write_field(3, Value::of_whole(model.back()));
    }
    table->close();
    table = TableFile::open(s.services, "cs");
    ASSERT_TRUE(table);
    auto visit = [&](std::uint32_t r) {
      table->go_to(r);
      ASSERT_EQ(table->read_field(3).whole, model[r]) << "record " << r;
    };
    for (std::uint32_t r = 1; r <= kRecords; ++r) visit(r);

    const std::uint64_t before = bytes_read_so_far();
    const std::uint32_t per_run = kRecords / runs;
    std::vector<std::uint32_t> next(runs);
    for (std::uint32_t k = 0; k < runs; ++k) next[k] = k * per_run + 1;
    std::uint32_t visits = 0;
    for (bool more = true; more;) {
      more = false;
      for (std::uint32_t k = 0; k < runs; ++k) {
        for (std::uint32_t i = 0; i < kTurn && next[k] <= (k + 1) * per_run; ++i, ++next[k]) {
          more = true;
          const std::uint32_t r = next[k];
          visit(r);
          if (++visits % 7 == 0) {
            model[r] = -model[r];
            table->write_field(3, Value::of_whole(model[r]));
          } else if (visits % 11 == 0) {
            table->mark_deleted();
            model[r] += 2000;
            table->write_field(3, Value::of_whole(model[r]));
          }
        }
      }
    }
    const std::uint64_t file_bytes = std::filesystem::file_size("cs.dbf");
    EXPECT_LT(bytes_read_so_far() - before, file_bytes * 3 / 2);

    table->close();
    table = TableFile::open(s.services, "cs");
    ASSERT_TRUE(table);
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
      visit(r);
      ASSERT_EQ(table->is_deleted(), model[r] >= 2000) << "record " << r;
    }
    EXPECT_TRUE(s.errors.raised.empty());
  }
}

}  // namespace
}  // namespace zolm::store
