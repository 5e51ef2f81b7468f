// Opening the open table again: the file kept open where that leaves what a
// close and an open leave, a real close otherwise.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "store/table_file.h"
#include "support/file_size_limit.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

// name.dbf (au fields) with records n1..n<records>, left open.
std::unique_ptr<TableFile> make_open(test::TestServices& s, const std::string& name, int records) {
  auto table = TableFile::create(s.services, name, test::au_fields());
  for (int i = 1; i <= records; ++i) {
    table->append_blank();
    table->write_field(1, Value::of_text(std::string(1, 'n').append(std::to_string(i))));
    table->write_field(3, Value::of_whole(i));
  }
  return table;
}

std::string nr_of(TableFile& table) { return table.read_field(1).text.substr(0, 2); }

// Appends, changes and deletions pending or gathered when the table is opened
// again stay gathered (the reopen writes nothing) and reach the file as a
// close writes them: the same bytes, header and end byte included; the table
// stands at its top, reads them and goes on working.
TEST(TableFileReopen, APlainTableStaysOpenWithTheBytesACloseLeaves) {
  test::TempDir dir;
  test::TestServices s;
  std::string closed_bytes;  // closed.dbf right after its close
  for (const char* name : {"closed", "kept"}) {
    auto table = make_open(s, name, 5);
    table->go_to(2);
    table->write_field(2, Value::of_text("changed"));
    table->go_to(4);
    table->mark_deleted();
    table->append_blank();  // pending when the table is opened again
    table->write_field(1, Value::of_text("n6"));
    if (std::string(name) == "kept") {
      const std::string before = test::read_file("kept.dbf");
      EXPECT_TRUE(table->reopen());
      EXPECT_EQ(test::read_file("kept.dbf"), before);
      EXPECT_EQ(table->record_count(), 6u);
      EXPECT_EQ(table->record_number(), 1u);
      EXPECT_FALSE(table->on_phantom());
      table->go_to(2);
      EXPECT_EQ(table->read_field(2).text.substr(0, 7), "changed");
      table->go_to(6);
      EXPECT_EQ(nr_of(*table), "n6");
      table->go_to(4);
      EXPECT_TRUE(table->is_deleted());
      table->append_blank();
      table->write_field(1, Value::of_text("n7"));
      EXPECT_TRUE(table->reopen());
      EXPECT_EQ(table->record_count(), 7u);
    } else {
      table->close();
      closed_bytes = test::read_file("closed.dbf");
      auto again = TableFile::open(s.services, name);
      ASSERT_TRUE(again);
      again->append_blank();
      again->write_field(1, Value::of_text("n7"));
      again->close();
    }
    table.reset();
  }
  EXPECT_EQ(test::read_file("kept.dbf"), test::read_file("closed.dbf"));
  EXPECT_EQ(std::filesystem::file_size("kept.dbf"), 130u + 7 * 93 + 1);
  EXPECT_TRUE(s.errors.raised.empty());
}

// Where only a real open gives what a close and an open leave, the table is
// closed (the caller opens the name anew): a memo file, or a name that now
// leads to another file or to none.
TEST(TableFileReopen, ClosesATableWithAMemoOrWhoseNameLeadsElsewhere) {
  test::TempDir dir;
  test::TestServices s;
  {
    auto table = TableFile::create(s.services, "memo", {{"NR", 'C', 8, 0}, {"AB", 'M', 10, 0}});
    ASSERT_TRUE(table);
    table->append_blank();
    table->write_field(2, Value::of_text("a text"));
    EXPECT_FALSE(table->reopen());
    auto again = TableFile::open(s.services, "memo");  // the lock was let go
    ASSERT_TRUE(again);
    EXPECT_EQ(again->record_count(), 1u);
    again->go_to(1);
    EXPECT_EQ(again->read_field(2).text, "a text");
  }
  {
    auto table = make_open(s, "moved", 2);
    make_open(s, "other", 3)->close();
    std::filesystem::rename("other.dbf", "moved.dbf");
    EXPECT_FALSE(table->reopen());
    auto again = TableFile::open(s.services, "moved");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->record_count(), 3u);
  }
  {
    auto table = make_open(s, "gone", 2);
    std::filesystem::remove("gone.dbf");
    EXPECT_FALSE(table->reopen());
    EXPECT_FALSE(std::filesystem::exists("gone.dbf"));
  }
  EXPECT_TRUE(s.errors.raised.empty());
}

// Appended records that do not fit on the disk: the reopen keeps them
// gathered and raises nothing; the close that writes them raises the write
// error; the table, dropped, keeps quiet and counts the records it held.
TEST(TableFileReopen, AFullDiskRaisesTheWriteErrorAtTheCloseThatWritesTheGatheredRecords) {
  test::TempDir dir;
  test::TestServices s;
  auto table = make_open(s, "au", 3);
  table->close();
  table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  const std::string before = test::read_file("au.dbf");
  for (int i = 0; i < 20; ++i) table->append_blank();
  {
    test::FileSizeLimit limit(before.size());
    EXPECT_TRUE(table->reopen());
    EXPECT_TRUE(s.errors.raised.empty());
    EXPECT_EQ(table->record_count(), 23u);
    EXPECT_THROW(table->close(), RunStop);
    EXPECT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
    table.reset();
  }
  EXPECT_EQ(s.errors.raised.size(), 1u);
  EXPECT_EQ(test::read_file("au.dbf"), before);
  auto again = TableFile::open(s.services, "au");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->record_count(), 3u);
}

// A write that failed before the reopen (its Quit caught here): records
// behind the gap can only be counted by a real open, so the reopen closes the
// table, and the file counts the whole records.
TEST(TableFileReopen, RecordsLeftOutByAFailedWriteTakeTheRealClose) {
  test::TempDir dir;
  test::TestServices s;
  auto table = make_open(s, "au", 3);
  table->close();
  table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  const std::string before = test::read_file("au.dbf");
  // More than the gathered records hold: the first part is written (and
  // fails) while appending, the rest stays gathered behind the gap.
  const int appended = 1024 * 1024 / 93 + 10;
  {
    test::FileSizeLimit limit(before.size());
    try {
      for (int i = 0; i < appended; ++i) table->append_blank();
    } catch (const RunStop&) {
    }
  }
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
  EXPECT_FALSE(table->reopen());
  auto again = TableFile::open(s.services, "au");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->record_count(), 3u);
}

}  // namespace
}  // namespace zolm::store
