// Table files against bytes derived by hand from the layout: header,
// descriptors, records, end byte, and the moments the header is written.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"
#include "support/table_fixtures.h"

namespace zolm::store {
namespace {

using test::hex;
using test::read_file;

// The empty au table with the date bytes left as 00 00 00.
const std::string kEmptyAu = hex(
    "03 000000 00000000 8200 5d00 0000000000000000000000000000000000000000"
    // NR C(8)
    "4e52 000000000000000000 43 00000000 08 00 00 00000000000000000000000000"
    // AU C(80)
    "4155 000000000000000000 43 00000000 50 00 00 00000000000000000000000000"
    // AUNR N(4,0)
    "41554e52 00000000000000 4e 00000000 04 00 00 00000000000000000000000000"
    "0d00 1a");

// Compares all bytes but the date, which must be that of a header written
// between `before` and now.
void expect_bytes_with_date(const std::string& actual, std::string expected,
                            const platform::LocalDate& before) {
  // Sizes are checked first so that substr and replace below stay within the string.
  ASSERT_EQ(actual.size(), expected.size());
  // Bytes 1 to 3 of the header hold the date.
  std::string date = actual.substr(1, 3);
  // Either day is accepted because the date may roll over between taking `before` and writing the
  // header.
  EXPECT_TRUE(date == test::date_bytes(before) || date == test::date_bytes(platform::today()))
      << "date bytes of the header";
  // Copying the found date into the expected bytes lets one comparison cover every other byte.
  expected.replace(1, 3, date);
  EXPECT_EQ(actual, expected);
}

// The 131 bytes are the 32-byte fixed header, three 32-byte field descriptors and the 0D 00
// ending, which give the header length 130 (82 00 in kEmptyAu), plus the 1A end byte.
TEST(TableFileBytes, EmptyAuTableIs131Bytes) {
  test::TempDir dir;
  test::TestServices s;
  platform::LocalDate before = platform::today();
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->file_name(), "au.dbf");
  EXPECT_EQ(table->record_count(), 0u);
  // With no records the cursor is on the phantom record, whose number is the record count plus
  // one.
  EXPECT_TRUE(table->on_phantom());
  EXPECT_EQ(table->record_number(), 1u);
  // The file is complete right after the create, before any close.
  expect_bytes_with_date(read_file("au.dbf"), kEmptyAu, before);
  table->close();
  expect_bytes_with_date(read_file("au.dbf"), kEmptyAu, before);
  EXPECT_TRUE(s.errors.raised.empty());
}

// 224 is the 130-byte header, one 93-byte record and the end byte, so the end byte sits at offset
// 223.
TEST(TableFileBytes, AuWithOneRecordIs224BytesWithTheEndByteAt223) {
  test::TempDir dir;
  test::TestServices s;
  platform::LocalDate before = platform::today();
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  table->append_blank();
  table->write_field(1, Value::of_text("n1"));
  table->write_field(2, Value::of_text("SMITH J"));
  table->write_field(3, Value::of_whole(1));
  table->close();

  std::string expected = kEmptyAu;
  // Byte 4 is the low byte of the little-endian 32-bit record count.
  expected[4] = 1;  // record count
  expected.pop_back();  // the end byte moves behind the record
  // The record is the blank flag, NR "n1" padded to 8, AU "SMITH J" padded to 80 (7 + 73), and
  // AUNR 1 right-aligned in 4: 1 + 8 + 80 + 4 = 93.
  expected += " n1      SMITH J" + std::string(73, ' ') + "   1" + "\x1a";
  std::string actual = read_file("au.dbf");
  expect_bytes_with_date(actual, expected, before);
  EXPECT_EQ(actual.size(), 224u);
  EXPECT_EQ(actual[223], '\x1a');
}

// An appended record holds blanks until it is changed, however it is then
// written: not at all, whole, in part (the rest stays blank), field by field;
// a record written whole after a field write takes the whole bytes. Changed
// where they lie, an appended record starts blank and a stored one as
// stored; the phantom record gives no bytes to change.
TEST(TableFileBytes, AppendedRecordsHoldWhatWasWrittenOverBlanks) {
  test::TempDir dir;
  test::TestServices s;
  platform::LocalDate before = platform::today();
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  const std::size_t length = table->record_length();
  // Flag, NR and "WHOLE" take 14 bytes, 75 blanks end AU at byte 89, and the 4-byte AUNR brings it
  // to 93.
  const std::string whole = " n2      WHOLE" + std::string(75, ' ') + "   2";
  ASSERT_EQ(whole.size(), length);

  table->append_blank();  // 1: whole
  table->write_raw_record(whole);
  EXPECT_EQ(table->raw_record(), whole);
  table->append_blank();  // 2: left blank
  EXPECT_EQ(table->raw_record(), std::string(length, ' '));
  EXPECT_EQ(table->read_field(2).text, std::string(80, ' '));
  table->append_blank();  // 3: its first bytes only
  // Only the first 3 bytes are given, so the other 90 stay blank, as record 3 of the expected
  // bytes shows.
  table->write_raw_record(" n3");
  table->append_blank();  // 4: a field
  table->write_field(2, Value::of_text("FIELD"));
  table->append_blank();  // 5: a field, then whole
  table->write_field(1, Value::of_text("n9"));
  // The whole write replaces the earlier field write, so "n9" is lost and record 5 equals whole.
  table->write_raw_record(whole);
  table->append_blank();  // 6: changed where it lies, then a field
  // The pointer reaches the record's bytes where they lie; an appended record starts as 93 blanks.
  char* bytes = table->record_to_change();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, length), std::string(length, ' '));
  // Offset 9 is the start of AU, after the flag and the 8-byte NR; the field write that follows
  // keeps these bytes.
  std::memcpy(bytes + 9, "PLACE", 5);
  table->write_field(1, Value::of_text("n6"));
  // Leaving record 6 keeps both of its changes; record 1 is then changed through its stored bytes.
  table->go_to(1);  // stored already: changed where it lies
  bytes = table->record_to_change();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, length), whole);
  std::memcpy(bytes + 1, "m1", 2);
  table->go_to(0);
  // Record 0 is the phantom, so there are no bytes to write through.
  EXPECT_EQ(table->record_to_change(), nullptr);  // the phantom record
  table->close();

  std::string expected = kEmptyAu;
  expected[4] = 6;
  expected.pop_back();
  // Record 1 is whole with its NR bytes 1 and 2 replaced by "m1".
  expected += " m1" + whole.substr(3);
  expected += std::string(length, ' ');
  expected += " n3" + std::string(length - 3, ' ');
  // Record 4 is 9 blanks for flag and NR, then FIELD, then 75 blanks ending AU and 4 for AUNR.
  expected += std::string(9, ' ') + "FIELD" + std::string(75 + 4, ' ');
  expected += whole;
  expected += " n6      PLACE" + std::string(75 + 4, ' ');
  expected += "\x1a";
  expect_bytes_with_date(read_file("au.dbf"), expected, before);
  EXPECT_TRUE(s.errors.raised.empty());
}

// Each header length is 32 plus 32 per field plus 2, so 898, 162 and 130 mean 27, 4 and 3 fields.
TEST(TableFileBytes, ProgramTablesHaveTheirHeaderAndRecordLengths) {
  struct Case {
    const char* name;
    std::vector<FieldSpec> fields;
    std::uint16_t header_length;
    std::uint16_t record_length;
    unsigned char version;
  };
  const Case cases[] = {
      {"core", test::core_fields(), 898, 2489, 0x83},
      {"median", test::median_fields(), 162, 31, 0x03},
      {"au", test::au_fields(), 130, 93, 0x03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::TestServices s;
    auto table = TableFile::create(s.services, c.name, c.fields);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->header_length(), c.header_length);
    EXPECT_EQ(table->record_length(), c.record_length);
    table->close();
    std::string bytes = read_file(std::string(c.name) + ".dbf");
    // With no records the file is only the header and the end byte.
    ASSERT_EQ(bytes.size(), c.header_length + 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.version);
    EXPECT_EQ(test::le16_at(bytes, 8), c.header_length);
    EXPECT_EQ(test::le16_at(bytes, 10), c.record_length);
    // The header's last two bytes are 0D 00, followed by the 1A end byte.
    EXPECT_EQ(bytes.substr(c.header_length - 2), hex("0d 00 1a"));
  }
}

TEST(TableFileBytes, DescriptorsCarryWideCharacterWidthsAndDecimals) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "wide",
                                 {{"data", 'c', 300, 0}, {"quantile", 'N', 7, 2}, {"ab", 'M', 10, 0}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields()[0].name, "DATA");
  EXPECT_EQ(table->fields()[0].type, 'C');
  table->close();
  std::string bytes = read_file("wide.dbf");
  // C(300): 300 = 0x2C + 256 * 1; N(7,2): 7 and 2; M: 10 and 0.
  EXPECT_EQ(bytes.substr(32, 32), hex("44415441 00000000000000 43 00000000 2c 01 00 00000000000000000000000000"));
  EXPECT_EQ(bytes.substr(64, 32), hex("5155414e54494c45 000000 4e 00000000 07 02 00 00000000000000000000000000"));
  EXPECT_EQ(bytes.substr(96, 32), hex("4142 000000000000000000 4d 00000000 0a 00 00 00000000000000000000000000"));
  // This table has an M field and gets version byte 0x83.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x83);
  // The record length is the flag byte plus the widths 300, 7 and 10, which is 318.
  EXPECT_EQ(test::le16_at(bytes, 10), 1 + 300 + 7 + 10);
}

TEST(TableFileBytes, LongFieldNamesAreCutToTenCharacters) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "t", {{"journalcrxyz", 'C', 4, 0}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields()[0].name, "JOURNALCRX");
  table->close();
  // Bytes 32 to 43 begin the first descriptor: the 10-character name, a NUL, then the type letter.
  EXPECT_EQ(read_file("t.dbf").substr(32, 12), std::string("JOURNALCRX\0C", 12));
}

// A header date that no run writes, to see whether the header was rewritten.
void stamp_old_date(const std::string& file) {
  // Bytes 1 to 3, the header date, are overwritten and the whole file is written back.
  std::string bytes = read_file(file);
  bytes[1] = 1;
  bytes[2] = 2;
  bytes[3] = 3;
  test::write_file(file, bytes);
}

// Record i holds NR "n<i>", AU "AUTHOR <i>" and AUNR i; the table is closed before it is returned,
// so callers open the file again.
std::unique_ptr<TableFile> au_with_records(test::TestServices& s, int n) {
  auto table = TableFile::create(s.services, "au", test::au_fields());
  for (int i = 1; i <= n; ++i) {
    table->append_blank();
    table->write_field(1, Value::of_text(std::string(1, 'n').append(std::to_string(i))));
    table->write_field(2, Value::of_text("AUTHOR " + std::to_string(i)));
    table->write_field(3, Value::of_whole(i));
  }
  table->close();
  return table;
}

// The change and the deletion mark reach record 2, yet the first 130 bytes, with the stamped date
// and the count, stay the same.
TEST(TableFileHeader, EditingAndDeletingWithoutAppendsLeavesTheHeaderUntouched) {
  test::TempDir dir;
  test::TestServices s;
  au_with_records(s, 3);
  stamp_old_date("au.dbf");
  std::string before = read_file("au.dbf");

  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  table->go_to(2);
  table->write_field(2, Value::of_text("CHANGED"));
  table->mark_deleted();
  table->close();

  std::string after = read_file("au.dbf");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 130), before.substr(0, 130));
  // Record 2 starts after the 130-byte header and one 93-byte record; its flag byte is now '*'.
  std::size_t second = 130 + 93;
  EXPECT_EQ(after.substr(second, 16), "*n2      CHANGED");
}

TEST(TableFileHeader, OpenAndCloseWithoutChangesLeavesEveryByte) {
  test::TempDir dir;
  test::TestServices s;
  au_with_records(s, 2);
  stamp_old_date("au.dbf");
  std::string before = read_file("au.dbf");
  // Open also takes the name with its .dbf extension.
  auto table = TableFile::open(s.services, "au.dbf");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->read_field(2).text.substr(0, 8), "AUTHOR 1");
  table->close();
  EXPECT_EQ(read_file("au.dbf"), before);
}

TEST(TableFileHeader, AppendsReachTheHeaderOnlyAtClose) {
  test::TempDir dir;
  test::TestServices s;
  au_with_records(s, 1);
  stamp_old_date("au.dbf");
  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  table->append_blank();
  table->write_field(1, Value::of_text("n2"));
  // commit writes the new record but leaves the header, so the count below is still 1.
  table->commit();
  std::string during = read_file("au.dbf");
  EXPECT_EQ(during.substr(1, 7), hex("010203 01000000"));  // old date and count
  table->close();
  std::string after = read_file("au.dbf");
  // 317 bytes are the header, two records and the end byte; the close stamps today's date and
  // count 2.
  EXPECT_EQ(after.size(), 130 + 2 * 93 + 1u);
  EXPECT_EQ(after.substr(1, 3), test::date_bytes(platform::today()));
  EXPECT_EQ(test::le32_at(after, 4), 2u);
  EXPECT_EQ(after.back(), '\x1a');
}

TEST(TableFileHeader, ADestroyedTableWritesItsPendingRecordAndHeaderLikeClose) {
  test::TempDir dir;
  test::TestServices s;
  {
    auto table = TableFile::create(s.services, "au", test::au_fields());
    ASSERT_TRUE(table);
    for (int i = 0; i < 3000; ++i) {
      table->append_blank();
      table->write_field(3, Value::of_whole(i % 1000));
    }
    // No close: the table is dropped as when a stop unwinds.
  }
  std::string bytes = read_file("au.dbf");
  ASSERT_EQ(bytes.size(), 130 + 3000 * 93 + 1u);
  EXPECT_EQ(test::le32_at(bytes, 4), 3000u);
  // The last record starts at 130 + 2999 * 93 and AUNR sits at byte 89 of it (1 + 8 + 80); 2999 %
  // 1000 gives " 999".
  EXPECT_EQ(bytes.substr(130 + 2999 * 93 + 89, 4), " 999");
  EXPECT_EQ(bytes.back(), '\x1a');
}

// With nothing marked deleted the file keeps even its stamped date through the pack and close, and
// the cursor goes to record 1.
TEST(TablePack, NothingDeletedLeavesTheFileByteIdentical) {
  test::TempDir dir;
  test::TestServices s;
  au_with_records(s, 5);
  stamp_old_date("au.dbf");
  std::string before = read_file("au.dbf");
  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  table->pack();
  EXPECT_EQ(table->record_count(), 5u);
  EXPECT_EQ(table->record_number(), 1u);
  table->close();
  EXPECT_EQ(read_file("au.dbf"), before);
}

// Every record is marked deleted before the pack, so only the 131-byte empty file remains.
TEST(TablePack, DeleteAllLeavesHeaderLengthPlusOneBytes) {
  test::TempDir dir;
  test::TestServices s;
  au_with_records(s, 3);
  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    table->go_to(n);
    table->mark_deleted();
  }
  table->pack();
  EXPECT_EQ(table->record_count(), 0u);
  EXPECT_TRUE(table->on_phantom());
  // The pack wrote the header itself: the file is right before the close.
  std::string bytes = read_file("au.dbf");
  EXPECT_EQ(bytes.size(), 131u);
  EXPECT_EQ(test::le32_at(bytes, 4), 0u);
  EXPECT_EQ(bytes[130], '\x1a');
  table->close();
  EXPECT_EQ(read_file("au.dbf"), bytes);
}

// AUNR holds each record's original number, so kept lists the numbers that must remain, in their
// old order, after the pack.
TEST(TablePack, KeptRecordsMoveUpInOrder) {
  struct Case {
    std::vector<std::uint32_t> deleted;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {{3}, {1, 2}},
      {{1}, {2, 3}},
      {{2}, {1, 3}},
      {{1, 3}, {2}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices s;
    au_with_records(s, 3);
    auto table = TableFile::open(s.services, "au");
    ASSERT_TRUE(table);
    for (std::uint32_t n : c.deleted) {
      table->go_to(n);
      table->mark_deleted();
    }
    table->pack();
    ASSERT_EQ(table->record_count(), c.kept.size());
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      table->go_to(static_cast<std::uint32_t>(i + 1));
      EXPECT_EQ(table->read_field(3).whole, c.kept[i]);
      EXPECT_FALSE(table->is_deleted());
    }
    table->close();
    std::string bytes = read_file("au.dbf");
    // Each case ends as the header, the kept records and the end byte.
    EXPECT_EQ(bytes.size(), 130 + 93 * c.kept.size() + 1);
    EXPECT_EQ(test::le32_at(bytes, 4), c.kept.size());
    EXPECT_EQ(bytes.back(), '\x1a');
  }
}

}  // namespace
}  // namespace zolm::store
