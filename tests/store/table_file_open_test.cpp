// Opening, creating and failing: how the record count and record length are
// found, the corruption checks, the open, create and write errors.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "store/table_file.h"
#include "support/file_size_limit.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

using test::Answer;

// au.dbf with records n1..n3 (AUNR 1..3), closed.
std::string make_au(test::TestServices& s, int records = 3) {
  // With the default of 3 records the closed file is 410 bytes: a 130-byte header, 3 records of 93
  // bytes and one end byte.
  auto table = TableFile::create(s.services, "au", test::au_fields());
  for (int i = 1; i <= records; ++i) {
    table->append_blank();
    // Field 1 is 8 wide, so "n1" reads back as "n1" and six blanks; field 3 holds the record's
    // number.
    table->write_field(1, Value::of_text(std::string(1, 'n').append(std::to_string(i))));
    table->write_field(3, Value::of_whole(i));
  }
  table->close();
  return test::read_file("au.dbf");
}

// The count is the number of whole records behind the header, whatever the header says. For "last
// record cut short", 410 - 2 = 408 bytes leave 278 bytes for records, and 278 / 93 makes 2 whole
// ones. With 40 extra bytes, 320 / 93 still gives 3.
TEST(TableFileOpen, TheRecordCountComesFromTheFileSize) {
  struct Case {
    const char* what;
    int cut;            // bytes removed from the end (negative: added)
    std::uint32_t header_count;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"closed normally", 0, 3, 3},
      {"no end byte", 1, 3, 3},
      {"part of a record behind the last", -40, 3, 3},
      {"last record cut short", 2, 3, 2},
      {"header count wrong", 0, 99, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::TestServices s;
    std::string bytes = make_au(s);
    // A positive cut shortens the file, and a negative one appends that many 'x' bytes.
    if (c.cut > 0) bytes.resize(bytes.size() - static_cast<std::size_t>(c.cut));
    if (c.cut < 0) bytes.append(static_cast<std::size_t>(-c.cut), 'x');
    // Only the low byte of the 32-bit count at offset 4 is set. The three bytes above it are
    // already zero for a count of 3, so the byte alone stands for the count.
    bytes[4] = static_cast<char>(c.header_count);
    test::write_file("au.dbf", bytes);
    auto table = TableFile::open(s.services, "au");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->record_count(), c.expected);
    // The open places the table on record 1 and reads its fields at once.
    EXPECT_EQ(table->record_number(), 1u);
    EXPECT_EQ(table->read_field(1).text, "n1      ");
    EXPECT_TRUE(s.errors.raised.empty());
  }
}

TEST(TableFileOpen, FieldsAreReadFromTheDescriptors) {
  test::TempDir dir;
  test::TestServices s;
  make_au(s);
  // Lower-case name with a blank in the file: read upper case, blanks dropped.
  std::string bytes = test::read_file("au.dbf");
  // The first descriptor starts at byte 32, and its name is stored in its first bytes.
  bytes.replace(32, 3, std::string("nr ", 3));
  test::write_file("au.dbf", bytes);
  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->fields().size(), 3u);
  EXPECT_EQ(table->fields()[0].name, "NR");
  EXPECT_EQ(table->fields()[2].name, "AUNR");
  EXPECT_EQ(table->fields()[2].type, 'N');
  EXPECT_EQ(table->fields()[2].width, 4);
  // Offset 89 is the deletion flag (1 byte) plus field 1 (8 bytes) plus field 2 (80 bytes). Adding
  // the 4-byte AUNR field gives the 93-byte record.
  EXPECT_EQ(table->fields()[2].offset, 89);
  EXPECT_EQ(table->record_length(), 93);
  EXPECT_EQ(table->header_length(), 130);
  EXPECT_FALSE(table->has_memo());
}

// Each damaged header: what the open raises, and with which choices.
TEST(TableFileOpen, DamagedHeadersRaiseCorruptionOrReadErrors) {
  // The subcode is 1010 or 1012, each with its own generic code. The retry flag tells whether the
  // raised error offers Retry, and every case expects Default to be offered.
  struct Case {
    const char* what;
    std::size_t offset;  // byte to change, or the length to cut the file to
    int value;           // -1: cut the file at offset
    int subcode;
    int generic;
    bool retry;
  };
  // For "header length beyond the file", the header length 130 (0x0082) gets its high byte at
  // offset 9 set to 0x20, which makes it 0x2082 = 8322 against a 410-byte file. The last case
  // changes the type byte at offset 11 of the third descriptor.
  const Case cases[] = {
      {"shorter than a header", 20, -1, 1010, 23, true},
      {"unknown version byte", 0, 0x05, 1012, 32, true},
      {"encrypted-table version byte", 0, 0x06, 1012, 32, true},
      {"header length below 34", 8, 33, 1012, 32, true},
      {"header length beyond the file", 9, 0x20, 1012, 32, true},
      {"record length not the descriptors' sum", 10, 94, 1012, 32, false},
      {"unknown type letter", 32 + 64 + 11, 'D', 1012, 32, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::TestServices s;
    std::string bytes = make_au(s);
    // A value of -1 cuts the file down to offset bytes.
    if (c.value < 0) {
      bytes.resize(c.offset);
    } else {
      bytes[c.offset] = static_cast<char>(c.value);
    }
    test::write_file("au.dbf", bytes);
    EXPECT_FALSE(TableFile::open(s.services, "au"));
    ASSERT_EQ(s.errors.raised.size(), 1u);
    const ErrorRecord& e = s.errors.raised[0];
    EXPECT_EQ(e.subsystem, "DBFNTX");
    EXPECT_EQ(e.subcode, c.subcode);
    EXPECT_EQ(e.generic_code, c.generic);
    EXPECT_EQ(e.file_name, "au.dbf");
    EXPECT_EQ(e.can_retry, c.retry);
    EXPECT_TRUE(e.can_default);
    // The failed open let go of the file.
    int code = 0;
    // An exclusive open can only succeed if no handle to the file is still held.
    EXPECT_TRUE(platform::File::open_exclusive("au.dbf", code).is_open());
  }
}

// The file stays damaged, so each Retry fails again. The tries counter reaches 3 on the raise that
// the Default answers.
TEST(TableFileOpen, RetryReadsTheHeaderAgain) {
  test::TempDir dir;
  test::TestServices s;
  std::string good = make_au(s);
  std::string bad = good;
  bad[0] = 0x05;
  test::write_file("au.dbf", bad);
  s.errors.script({Answer::Retry, Answer::Retry, Answer::Default});
  EXPECT_FALSE(TableFile::open(s.services, "au"));
  ASSERT_EQ(s.errors.raised.size(), 3u);
  EXPECT_EQ(s.errors.raised[2].tries, 3);
}

TEST(TableFileOpen, AMissingFileRaisesTheOpenErrorWithCode2) {
  test::TempDir dir;
  test::TestServices s;
  s.errors.script({Answer::Retry, Answer::Default});
  EXPECT_FALSE(TableFile::open(s.services, "missing"));
  ASSERT_EQ(s.errors.codes(), (std::vector<std::string>{"DBFNTX/1001", "DBFNTX/1001"}));
  const ErrorRecord& e = s.errors.raised[1];
  EXPECT_EQ(e.description, "Open error");
  EXPECT_EQ(e.generic_code, 21);
  EXPECT_EQ(e.file_name, "missing.dbf");
  EXPECT_EQ(e.os_code, 2);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  EXPECT_EQ(e.tries, 2);
}

// The handler moves the file into place on its first raise and answers Retry. The second try then
// finds the file, so only one raise happens.
TEST(TableFileOpen, RetrySucceedsOnceTheFileIsThere) {
  test::TempDir dir;
  test::TestServices s;
  std::string bytes = make_au(s);
  std::filesystem::rename("au.dbf", "later.dbf");
  // The scripted handler cannot move files; a handler that does so on Retry can.
  struct MovingHandler : ErrorHandler {
    int calls = 0;
    Choice raise(ErrorRecord&) override {
      ++calls;
      std::filesystem::rename("later.dbf", "au.dbf");
      return Choice::Retry;
    }
  } handler;
  // The Services carry this handler together with the test's own frames and keyboard.
  Services services{handler, s.frames, s.keyboard};
  auto table = TableFile::open(services, "au");
  ASSERT_TRUE(table);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(table->record_count(), 3u);
}

// Exclusive hold from this process makes the table's open fail.
TEST(TableFileOpen, AFileHeldByAnotherProcessIsGivenUpSilently) {
  test::TempDir dir;
  test::TestServices s;
  make_au(s);
  int code = 0;
  platform::File held = platform::File::open_exclusive("au.dbf", code);
  ASSERT_TRUE(held.is_open());
  EXPECT_FALSE(TableFile::open(s.services, "au"));
  // The one raised record is counted as a silent raise.
  EXPECT_EQ(s.errors.silent, 1);
  ASSERT_EQ(s.errors.raised.size(), 1u);
  EXPECT_EQ(s.errors.raised[0].os_code, 32);
  // Create refuses too, and does not empty the held file.
  std::string before = test::read_file("au.dbf");
  // Create must fail before it empties the file, since the held bytes are compared afterwards.
  EXPECT_FALSE(TableFile::create(s.services, "au", test::au_fields()));
  EXPECT_EQ(s.errors.codes().back(), "DBFNTX/1004");
  EXPECT_EQ(s.errors.raised.back().os_code, 32);
  EXPECT_EQ(test::read_file("au.dbf"), before);
}

// Passing the name with ".dbf" does not double the extension. The 50-record file is replaced by
// 131 bytes: a 130-byte header and the end byte.
TEST(TableFileCreate, ReplacesAnExistingFile) {
  test::TempDir dir;
  test::TestServices s;
  make_au(s, 50);
  auto table = TableFile::create(s.services, "au.dbf", test::au_fields());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->record_count(), 0u);
  table->close();
  EXPECT_EQ(test::read_file("au.dbf").size(), 131u);
}

// The missing folder makes the create fail, and the error names the path with ".dbf" added.
TEST(TableFileCreate, AnUncreatableFileRaisesTheCreateError) {
  test::TempDir dir;
  test::TestServices s;
  s.errors.script({Answer::Retry, Answer::Default});
  EXPECT_FALSE(TableFile::create(s.services, "nofolder/au", test::au_fields()));
  ASSERT_EQ(s.errors.codes(), (std::vector<std::string>{"DBFNTX/1004", "DBFNTX/1004"}));
  const ErrorRecord& e = s.errors.raised[0];
  EXPECT_EQ(e.description, "Create error");
  EXPECT_EQ(e.generic_code, 20);
  EXPECT_EQ(e.file_name, "nofolder/au.dbf");
  EXPECT_EQ(e.os_code, 2);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
}

// None of these cases offers Retry, and none leaves a file behind.
TEST(TableFileCreate, StructuresTheOpenWouldMisreadAreRefused) {
  struct Case {
    const char* what;
    std::vector<FieldSpec> fields;
  };
  // Each record has 1 byte of deletion flag, so a 65535-wide field makes a 65536-byte record. 2100
  // descriptors of 32 bytes each need 67200 header bytes. Both sizes pass the 16-bit limit of
  // 65535.
  const Case cases[] = {
      {"unknown type letter", {{"A", 'D', 8, 0}}},
      {"N wider than 255", {{"A", 'N', 256, 0}}},
      {"N of width 0", {{"A", 'N', 0, 0}}},
      {"record longer than 65535", {{"A", 'C', 65535, 0}}},
      {"header longer than 65535", std::vector<FieldSpec>(2100, FieldSpec{"A", 'C', 1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::TestServices s;
    EXPECT_FALSE(TableFile::create(s.services, "bad", c.fields));
    ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1004"});
    EXPECT_FALSE(s.errors.raised[0].can_retry);
    EXPECT_TRUE(s.errors.raised[0].can_default);
    EXPECT_FALSE(platform::file_exists("bad.dbf"));
  }
  // The widest record the layout holds is accepted.
  test::TempDir dir;
  test::TestServices s;
  // A 1-byte flag plus 65534 bytes of field makes a record of exactly 65535 bytes.
  auto table = TableFile::create(s.services, "wide", {{"A", 'C', 65534, 0}});
  ASSERT_TRUE(table);
  table->close();
  table = TableFile::open(s.services, "wide");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields()[0].width, 65534);
}

// 1000 records of 93 bytes cannot fit under a 20000-byte limit, so the write error comes during
// the appends or at the close.
TEST(TableFileWrite, AFullDiskRaisesTheWriteErrorWithQuitOnly) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "au", test::au_fields());
  ASSERT_TRUE(table);
  {
    test::FileSizeLimit limit(20000);
    EXPECT_THROW(
        {
          for (int i = 0; i < 1000; ++i) {
            table->append_blank();
            table->write_field(3, Value::of_whole(i));
          }
          table->close();
        },
        RunStop);
  }
  ASSERT_FALSE(s.errors.raised.empty());
  const ErrorRecord& e = s.errors.raised[0];
  EXPECT_EQ(s.errors.codes()[0], "DBFNTX/1011");
  EXPECT_EQ(e.description, "Write error");
  EXPECT_EQ(e.generic_code, 24);
  EXPECT_EQ(e.os_code, 112);
  EXPECT_EQ(e.file_name, "au.dbf");
  EXPECT_FALSE(e.can_retry);
  EXPECT_FALSE(e.can_default);
  EXPECT_EQ(s.errors.quits, 1);
  // After the Quit, the destructor adds no second raise.
  table.reset();  // the destructor keeps quiet
  EXPECT_EQ(s.errors.raised.size(), 1u);
}

// Dropped while unwinding, with gathered records and a pending record far
// away from them: both reach the file, and a failing write raises nothing.
TEST(TableFileWrite, ADestroyedTableWritesScatteredChangesAndKeepsQuietWhenTheyFail) {
  // The table's 3000 records reach past the first gathered write, so record 1 and record 2900 lie
  // far apart in the file.
  for (bool disk_full : {false, true}) {
    SCOPED_TRACE(disk_full ? "disk full" : "disk fine");
    test::TempDir dir;
    test::TestServices s;
    make_au(s, 3000);
    std::string before = test::read_file("au.dbf");
    {
      auto table = TableFile::open(s.services, "au");
      ASSERT_TRUE(table);
      table->go_to(1);
      table->write_field(1, Value::of_text("first"));
      table->go_to(2900);  // commits record 1 into the gathered writes
      table->write_field(1, Value::of_text("far"));
      if (disk_full) {
        // The limit lives only inside this block, so the destructor's writes run under it. A
        // 100-byte limit refuses even the writes in place, which leaves the file unchanged.
        test::FileSizeLimit limit(100);
        table.reset();
      }
    }
    EXPECT_TRUE(s.errors.raised.empty());
    std::string after = test::read_file("au.dbf");
    ASSERT_EQ(after.size(), before.size());
    if (disk_full) {
      EXPECT_EQ(after, before);
    } else {
      // Offset 130 + 1 is field 1 of record 1, just after its deletion flag. Record 2900 starts
      // 2899 records further on.
      EXPECT_EQ(after.substr(130 + 1, 8), "first   ");
      EXPECT_EQ(after.substr(130 + 2899 * 93 + 1, 8), "far     ");
    }
  }
}

// A full disk refuses the appended records, not the change to a record
// inside the file: after the Quit, the dropped table still writes that one.
TEST(TableFileWrite, AChangeInPlaceSurvivesAFailedWriteOfAppendedRecords) {
  // With the limit at the current file size, the ten appended records do not fit, but record 5
  // lies inside the file and can be written in place.
  test::TempDir dir;
  test::TestServices s;
  std::string before = make_au(s, 3000);
  {
    auto table = TableFile::open(s.services, "au");
    ASSERT_TRUE(table);
    for (int i = 0; i < 10; ++i) table->append_blank();
    table->go_to(5);
    table->write_field(1, Value::of_text("kept"));
    test::FileSizeLimit limit(before.size());
    EXPECT_THROW(table->close(), RunStop);
    ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
    // The drop after the Quit writes the pending change to record 5.
    table.reset();
  }
  EXPECT_EQ(s.errors.raised.size(), 1u);
  std::string after = test::read_file("au.dbf");
  ASSERT_GE(after.size(), 130 + 5 * 93u);
  EXPECT_EQ(after.substr(130 + 4 * 93 + 1, 8), "kept    ");
}

// Cutting the file leaves only record 1, though the table still counts 3.
TEST(TableFileRead, ARecordMissingFromTheFileRaisesTheReadErrorWithQuitOnly) {
  test::TempDir dir;
  test::TestServices s;
  make_au(s, 3);
  auto table = TableFile::open(s.services, "au");
  ASSERT_TRUE(table);
  // Someone cuts the file behind the table's back.
  std::filesystem::resize_file("au.dbf", 130 + 93);
  // Moving to record 3 raises nothing; the read of its field does.
  table->go_to(3);
  EXPECT_THROW(table->read_field(1), RunStop);
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1010"});
  EXPECT_EQ(s.errors.raised[0].description, "Read error");
  EXPECT_EQ(s.errors.raised[0].generic_code, 23);
  EXPECT_FALSE(s.errors.raised[0].can_retry);
  EXPECT_FALSE(s.errors.raised[0].can_default);
}

// Unlike the table's write error, the memo's write error offers Default, and the field keeps its
// old text.
TEST(MemoFileWrite, AFullDiskRaisesTheWriteErrorAndKeepsTheOldText) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "core", {{"AB", 'M', 10, 0}});
  ASSERT_TRUE(table);
  table->append_blank();
  table->write_field(1, Value::of_text("old text"));
  std::string memo_before = test::read_file("core.dbt");
  {
    // A 5000-byte text cannot fit under a 4000-byte limit.
    test::FileSizeLimit limit(4000);
    table->write_field(1, Value::of_text(std::string(5000, 'x')));
  }
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1011"});
  const ErrorRecord& e = s.errors.raised[0];
  EXPECT_EQ(e.file_name, "core.dbt");
  EXPECT_EQ(e.os_code, 112);
  EXPECT_FALSE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  EXPECT_EQ(table->read_field(1).text, "old text");
  // The header was not rewritten: the next store goes to the same block.
  EXPECT_EQ(test::read_file("core.dbt").substr(0, 512), memo_before.substr(0, 512));
  // The failed store left the header's next free block at 2. The new text therefore takes block 2,
  // and the field holds " 2" right-aligned in 10 places.
  table->write_field(1, Value::of_text("new"));
  EXPECT_EQ(table->field_bytes(1), "         2");
  EXPECT_EQ(table->read_field(1).text, "new");
}

}  // namespace
}  // namespace zolm::store
