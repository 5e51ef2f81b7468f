// A full disk never leaves a table with a stale header: whatever failed
// before, the close (also the quiet one of an unwinding stop) rewrites the
// header in place with the count of whole records on disk, cuts off a partly
// written record, and writes the end byte where it fits. A memo file is put
// back where its last complete store left it.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "store/table_file.h"
#include "support/file_size_limit.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace zolm::store {
namespace {

using test::le16_at;
using test::le32_at;
using test::read_file;

constexpr std::size_t kAuHeader = 130;
constexpr std::size_t kAuRecord = 93;

// Record i as the tests write it: NR "n" and i, AUNR i (modulo 10000, to fit).
std::string au_record(int i) {
  std::string r = " n" + std::to_string(i);
  r.resize(1 + 8, ' ');
  r += std::string(80, ' ');
  std::string num = std::to_string(i % 10000);
  r += std::string(4 - num.size(), ' ') + num;
  return r;
}

// Appends records 1..n to a new au table, closes it under a file-size limit
// of limit bytes (Quit at the write error) and gives the file's bytes.
std::string au_closed_on_full_disk(test::TestServices& s, int n, rlim_t limit) {
  auto table = TableFile::create(s.services, "au", test::au_fields());
  EXPECT_TRUE(table);
  for (int i = 1; i <= n; ++i) {
    table->append_blank();
    table->write_field(1, Value::of_text(std::string("n").append(std::to_string(i))));
    table->write_field(3, Value::of_whole(i));
  }
  {
    test::FileSizeLimit disk(limit);
    EXPECT_THROW(table->close(), RunStop);  // Quit at the write error
    table.reset();                          // the stop's quiet close
  }
  return read_file("au.dbf");
}

TEST(TableFileFullDisk, TheHeaderCountsTheWholeRecordsOnDiskAndAPartialRecordIsCut) {
  struct Case {
    const char* what;
    std::size_t room_after_50;  // bytes the disk takes beyond 50 whole records
    bool end_byte;
  };
  for (const Case& c : {Case{"room for the end byte", 40, true}, Case{"no room left", 0, false}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::TestServices s;
    const std::string bytes = au_closed_on_full_disk(s, 100, kAuHeader + 50 * kAuRecord + c.room_after_50);
    EXPECT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
    EXPECT_EQ(s.errors.raised[0].os_code, 112);
    ASSERT_EQ(bytes.size(), kAuHeader + 50 * kAuRecord + (c.end_byte ? 1 : 0));
    EXPECT_EQ(le32_at(bytes, 4), 50u);
    EXPECT_EQ(le16_at(bytes, 8), kAuHeader);
    for (int i = 1; i <= 50; ++i) {
      ASSERT_EQ(bytes.substr(kAuHeader + (i - 1) * kAuRecord, kAuRecord), au_record(i)) << i;
    }
    if (c.end_byte) {
      EXPECT_EQ(bytes.back(), '\x1A');
    }
    auto reopened = TableFile::open(s.services, "au");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->record_count(), 50u);
  }
}

// The gathered records fail as a whole, then the next write would succeed:
// no record may land behind the hole, and the header keeps the count of the
// records in front of it (those of the first gathered write).
TEST(TableFileFullDisk, NoRecordIsWrittenBehindRecordsThatFailed) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  const int total = 60000;  // several gathered writes, whatever their size
  {
    test::ArmedWriteFault fault(platform::WriteFault{2, "au.dbf", platform::WriteFault::Mode::Once, false});
    EXPECT_THROW(
        {
          for (int i = 1; i <= total; ++i) {
            table->append_blank();
            table->write_field(1, Value::of_text(std::string("n").append(std::to_string(i))));
            table->write_field(3, Value::of_whole(i % 10000));
          }
        },
        RunStop);
    EXPECT_TRUE(fault.struck());
    table.reset();  // the quiet close: the writes succeed again
  }
  const std::string bytes = read_file("au.dbf");
  const std::uint32_t count = le32_at(bytes, 4);
  ASSERT_GT(count, 0u);
  ASSERT_LT(count, static_cast<std::uint32_t>(total) / 2);
  ASSERT_EQ(bytes.size(), kAuHeader + count * kAuRecord + 1);
  for (std::uint32_t i = 1; i <= count; ++i) {
    ASSERT_EQ(bytes.substr(kAuHeader + (i - 1) * kAuRecord, kAuRecord), au_record(static_cast<int>(i))) << i;
  }
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(TableFileFullDisk, ATableWhoseHeaderCannotBeWrittenAtCreationIsRemoved) {
  test::TempDir dir;
  test::TestServices s;
  {
    test::ArmedWriteFault fault(test::full_disk());
    EXPECT_THROW(TableFile::create(s.services, "au", test::au_fields()), RunStop);
  }
  EXPECT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
  EXPECT_FALSE(platform::file_exists("au.dbf"));
}

struct MemoFullDisk : ::testing::Test {
  test::TempDir dir;
  test::TestServices s;
  std::unique_ptr<TableFile> table;

  void SetUp() override {
    table = TableFile::create(s.services, "core", {{"NR", 'C', 8, 0}, {"AB", 'M', 10, 0}});
    ASSERT_TRUE(table);
    table->append_blank();
    table->write_field(2, Value::of_text(std::string(100, 'a')));  // block 1, file 614 bytes
  }
};

// The text fails halfway (Default: the field keeps its old text), then the
// table is closed: the memo file is as the last complete store left it.
TEST_F(MemoFullDisk, APartlyWrittenTextIsCutOffAtTheClose) {
  {
    test::ArmedWriteFault fault(platform::WriteFault{1, "core.dbt", platform::WriteFault::Mode::Once, true});
    table->write_field(2, Value::of_text(std::string(1000, 'b')));
    EXPECT_TRUE(fault.struck());
  }
  EXPECT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
  EXPECT_EQ(std::string(table->field_bytes(2)), "         1");
  table->close();
  const std::string memo = read_file("core.dbt");
  EXPECT_EQ(memo.size(), 614u);
  EXPECT_EQ(le32_at(memo, 0), 2u);
  EXPECT_EQ(memo.substr(512), std::string(100, 'a') + "\x1A\x1A");
}

// The header block, written at the close, fails (whole or torn halfway):
// the close raises the write error (Quit only), and the quiet close that
// follows as the stop unwinds writes it again, so that header and end agree.
TEST_F(MemoFullDisk, AHeaderBlockThatFailsAtTheCloseIsWrittenByTheQuietCloseAfterQuit) {
  for (const bool torn : {false, true}) {
    SCOPED_TRACE(torn);
    test::TempDir inner;
    test::TestServices s2;
    auto t = TableFile::create(s2.services, "core", {{"NR", 'C', 8, 0}, {"AB", 'M', 10, 0}});
    ASSERT_TRUE(t);
    t->append_blank();
    t->write_field(2, Value::of_text(std::string(100, 'a')));  // block 1
    t->write_field(2, Value::of_text(std::string(700, 'b')));  // blocks 2 and 3
    {
      // The next write of the memo file is its header block at the close.
      test::ArmedWriteFault fault(platform::WriteFault{1, "core.dbt", platform::WriteFault::Mode::Once, torn});
      EXPECT_THROW(t->close(), RunStop);
      EXPECT_TRUE(fault.struck());
      t.reset();
    }
    EXPECT_EQ(s2.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
    const std::string memo = read_file("core.dbt");
    EXPECT_EQ(le32_at(memo, 0), 4u);
    EXPECT_EQ(memo.compare(8, 7, "Tavrosk"), 0);
    EXPECT_EQ(memo.size(), 1024u + 702);
    EXPECT_EQ(memo.substr(1024), std::string(700, 'b') + "\x1A\x1A");
    const std::string dbf = read_file("core.dbf");
    EXPECT_EQ(le32_at(dbf, 4), 1u);
  }
}

// Quit at the write error of a text on a full disk, then the stop's quiet
// close: the file is cut back and the header says where the next text goes.
TEST_F(MemoFullDisk, TheStopPutsTheMemoFileRightAfterQuit) {
  s.errors.script({test::Answer::Quit});
  {
    test::ArmedWriteFault fault(test::full_disk());
    EXPECT_THROW(table->write_field(2, Value::of_text(std::string(5000, 'b'))), RunStop);
    table.reset();
  }
  const std::string memo = read_file("core.dbt");
  EXPECT_EQ(memo.size(), 614u);
  EXPECT_EQ(le32_at(memo, 0), 2u);
  // The appended record was still gathered when the disk filled: the table
  // counts none, and its end byte stands where it stood.
  const std::string dbf = read_file("core.dbf");
  EXPECT_EQ(le32_at(dbf, 4), 0u);
  EXPECT_EQ(dbf.size(), 98u + 1);
}

}  // namespace
}  // namespace zolm::store
