// The memo file against bytes derived by hand from its layout: header block,
// stores at the next free block, reads, references and the rebuild of pack.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/write_faults.h"
#include "store/memo_file.h"
#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

using test::hex;
using test::read_file;

const std::string kNewMemo =
    hex("01000000 00020000 54617672 6f736b 00") + std::string(496, '\0');

struct MemoFixture : ::testing::Test {
  test::TempDir dir;
  test::TestServices s;
  std::unique_ptr<TableFile> table;
  int ab = 0;

  void SetUp() override {
    table = TableFile::create(s.services, "core", {{"NR", 'C', 8, 0}, {"AB", 'M', 10, 0}});
    ASSERT_TRUE(table);
    ab = table->field_number("AB");
  }
  std::string ref() { return std::string(table->field_bytes(ab)); }
  std::uint32_t next_free() { return test::le32_at(read_file("core.dbt"), 0); }
  void append(const std::string& nr, const std::string& text) {
    table->append_blank();
    table->write_field(1, Value::of_text(nr));
    if (!text.empty()) table->write_field(ab, Value::of_text(text));
  }
};

TEST_F(MemoFixture, ANewMemoFileIsExactlyItsHeaderBlock) {
  EXPECT_TRUE(table->has_memo());
  EXPECT_EQ(read_file("core.dbt"), kNewMemo);
  table->close();
  EXPECT_EQ(read_file("core.dbt"), kNewMemo);
  EXPECT_EQ(static_cast<unsigned char>(read_file("core.dbf")[0]), 0x83);
}

TEST_F(MemoFixture, StoresTakeTheNextFreeBlocks) {
  struct Step {
    std::size_t length;
    const char* ref;
    std::size_t file_size;
    std::uint32_t next_free;
  };
  const Step steps[] = {
      {100, "         1", 614, 2},
      {300, "         2", 1326, 3},
      {700, "         3", 2238, 5},
  };
  table->append_blank();
  char letter = 'a';
  for (const Step& step : steps) {
    std::string text(step.length, letter++);
    table->write_field(ab, Value::of_text(text));
    EXPECT_EQ(ref(), step.ref);
    std::string memo = read_file("core.dbt");
    EXPECT_EQ(memo.size(), step.file_size);
    // The next free block is kept in memory until the close.
    EXPECT_EQ(next_free(), 1u);
    EXPECT_EQ(memo.substr(memo.size() - step.length - 2), text + "\x1a\x1a");
    EXPECT_EQ(table->read_field(ab).text, text);
  }
  table->close();
  // The earlier texts stay where they were; the header holds the next free block.
  std::string memo = read_file("core.dbt");
  EXPECT_EQ(memo.size(), 2238u);
  EXPECT_EQ(memo.substr(512, 102), std::string(100, 'a') + "\x1a\x1a");
  EXPECT_EQ(memo.substr(1024, 302), std::string(300, 'b') + "\x1a\x1a");
  EXPECT_EQ(memo.substr(0, 512), std::string(kNewMemo).replace(0, 1, 1, '\x05'));
}

// A store writes its text and nothing else; the header block is written once,
// at the close, and not at all when nothing was stored.
TEST_F(MemoFixture, StoresWriteOnlyTheirTextsAndTheCloseTheHeader) {
  platform::write_faults::start_log();
  table->append_blank();
  for (int i = 0; i < 5; ++i) table->write_field(ab, Value::of_text(std::string(600, 'a')));
  table->close();
  std::vector<std::string> log = platform::write_faults::take_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "core.dbt"), 6);
  EXPECT_EQ(test::le32_at(read_file("core.dbt"), 0), 11u);

  platform::write_faults::start_log();
  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  table->go_to(1);
  EXPECT_EQ(table->read_field(ab).text, std::string(600, 'a'));
  table->close();
  log = platform::write_faults::take_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "core.dbt"), 0);
}

TEST_F(MemoFixture, BlocksTakenDependOnTheLengthAtTheBlockEdge) {
  struct Case {
    std::size_t length;
    std::uint32_t next_free;  // after storing into a new memo file
    std::size_t file_size;
  };
  const Case cases[] = {{1, 2, 515}, {510, 2, 1024}, {511, 2, 1025}, {512, 3, 1026}, {1024, 4, 1538}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    test::TempDir inner;
    test::TestServices s2;
    auto t = TableFile::create(s2.services, "m", {{"AB", 'M', 10, 0}});
    ASSERT_TRUE(t);
    t->append_blank();
    t->write_field(1, Value::of_text(std::string(c.length, 'q')));
    EXPECT_EQ(read_file("m.dbt").size(), c.file_size);
    // The next text starts at the next free block and overwrites a stray end byte.
    t->write_field(1, Value::of_text("zz"));
    t->close();
    std::string memo = read_file("m.dbt");
    EXPECT_EQ(memo.substr(512 * c.next_free, 4), "zz\x1a\x1a");
    EXPECT_EQ(memo.size(), 512 * c.next_free + 4);
    EXPECT_EQ(test::le32_at(memo, 0), c.next_free + 1);
  }
}

TEST_F(MemoFixture, AnEmptyTextBlanksTheFieldAndWritesNothing) {
  table->append_blank();
  table->write_field(ab, Value::of_text("abstract"));
  std::string before = read_file("core.dbt");
  table->write_field(ab, Value::of_text(""));
  EXPECT_EQ(ref(), "          ");
  EXPECT_EQ(table->read_field(ab).text, "");
  EXPECT_EQ(read_file("core.dbt"), before);
}

TEST_F(MemoFixture, ReadsStopAtTheFirstEndByte) {
  table->append_blank();
  table->write_field(ab, Value::of_text(std::string("before\x1a" "after", 12)));
  EXPECT_EQ(table->read_field(ab).text, "before");
  // A text longer than the first read piece.
  std::string big(20000, 'x');
  big[12345] = 'y';
  table->write_field(ab, Value::of_text(big));
  EXPECT_EQ(table->read_field(ab).text, big);
}

// Texts read in the order they were stored come from the file read ahead:
// every one reads as stored, in that order, backwards, after a change to one
// of them and after the table is opened again; texts longer than what is
// read ahead and texts that cross its end among them.
TEST_F(MemoFixture, TextsReadInStoredOrderReadAsStoredAfterChanges) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) {
    const std::size_t length = i % 50 == 7 ? 70000 + i : static_cast<std::size_t>(1 + (i * 397) % 3000);
    texts.push_back(std::string(length, static_cast<char>('a' + i % 26)));
    append(std::to_string(i), texts.back());
  }
  auto read_all = [&](bool forward) {
    for (int k = 0; k < 300; ++k) {
      const int i = forward ? k : 299 - k;
      table->go_to(static_cast<std::uint32_t>(i + 1));
      ASSERT_EQ(table->read_field(ab).text, texts[static_cast<std::size_t>(i)]) << "record " << i + 1;
    }
  };
  read_all(true);
  read_all(false);
  table->go_to(150);
  texts[149] = std::string(900, 'Z');
  table->write_field(ab, Value::of_text(texts[149]));
  read_all(true);
  table->close();
  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  read_all(true);
  EXPECT_TRUE(s.errors.raised.empty());
}

TEST_F(MemoFixture, ReferencesAreParsedFromTheField) {
  struct Case {
    std::string field;
    MemoRef::Kind kind;
    std::uint64_t block;
  };
  const Case cases[] = {
      {"          ", MemoRef::Kind::None, 0},
      {std::string("\0abc      ", 10), MemoRef::Kind::None, 0},
      {"         7", MemoRef::Kind::Block, 7},
      {"0000000012", MemoRef::Kind::Block, 12},
      {"      7   ", MemoRef::Kind::Malformed, 0},
      {"       x 7", MemoRef::Kind::Malformed, 0},
      {"         0", MemoRef::Kind::Malformed, 0},  // the header block is never a text
  };
  for (const Case& c : cases) {
    MemoRef r = parse_memo_ref(c.field);
    EXPECT_EQ(r.kind, c.kind) << c.field;
    if (c.kind == MemoRef::Kind::Block) {
      EXPECT_EQ(r.block, c.block) << c.field;
    }
  }
  char field[10];
  EXPECT_TRUE(format_memo_ref(1, field, 10));
  EXPECT_EQ(std::string(field, 10), "         1");
  EXPECT_FALSE(format_memo_ref(12345, field, 4));
  EXPECT_EQ(memo_name_for("core.dbf"), "core.dbt");
  EXPECT_EQ(memo_name_for("dir.x/core"), "dir.x/core.dbt");
}

TEST_F(MemoFixture, AMalformedReferenceIsCorruptionAndReadsAsNoText) {
  table->append_blank();
  std::string raw(table->record_length(), ' ');
  raw.replace(9, 10, "      7   ");
  table->write_raw_record(raw);
  EXPECT_EQ(table->read_field(ab).text, "");
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1012"});
  EXPECT_EQ(s.errors.raised[0].description, "Corruption detected");
  EXPECT_FALSE(s.errors.raised[0].can_retry);
  EXPECT_TRUE(s.errors.raised[0].can_default);
  // A reference to block 0 never returns the header as text.
  raw.replace(9, 10, "         0");
  table->write_raw_record(raw);
  EXPECT_EQ(table->read_field(ab).text, "");
  EXPECT_EQ(s.errors.codes().size(), 2u);
}

// A next free block below 1 would overwrite the header block; one more than a
// block past the end of the file would leave a hole of any size (damage, as
// in "    " read as a number): both are corruption, and nothing is written.
// One block past the end is where a text ending at a block's end leaves it.
TEST_F(MemoFixture, ANextFreeBlockBelowOneOrFarPastTheEndIsCorruption) {
  struct Case {
    const char* what;
    std::string next_free;  // the header's first four bytes
    bool corrupt;
  };
  const Case cases[] = {{"zero", hex("00000000"), true},
                        {"blanks", "    ", true},
                        {"two blocks past the end", hex("03000000"), true},
                        {"one block past the end", hex("02000000"), false}};
  table->append_blank();
  table->close();
  const std::string fresh = read_file("core.dbt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string memo = fresh;
    memo.replace(0, 4, c.next_free);
    test::write_file("core.dbt", memo);
    s.errors.raised.clear();
    table = TableFile::open(s.services, "core");
    ASSERT_TRUE(table);
    table->go_to(1);
    table->write_field(ab, Value::of_text("would overwrite the header"));
    if (c.corrupt) {
      ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1012"});
      EXPECT_EQ(s.errors.raised[0].file_name, "core.dbt");
      EXPECT_EQ(ref(), "          ");
      EXPECT_EQ(read_file("core.dbt"), memo);
    } else {
      EXPECT_TRUE(s.errors.raised.empty());
      EXPECT_EQ(ref(), "         2");
    }
    table->close();
    test::write_file("core.dbt", fresh);
  }
}

TEST_F(MemoFixture, ANonTextRaisesTheTypeErrorNamingTheMemoFile) {
  table->append_blank();
  table->write_field(ab, Value::of_text("kept"));
  table->write_field(ab, Value::of_whole(5));
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1020"});
  EXPECT_EQ(s.errors.raised[0].file_name, "core.dbt");
  EXPECT_EQ(table->read_field(ab).text, "kept");
}

TEST_F(MemoFixture, PackRebuildsTheMemoFileWithTheKeptTextsInRecordOrder) {
  append("n1", std::string(100, 'a'));
  table->close();
  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  table->pack();
  table->close();
  // One 100-byte text kept: header (next free 2), the text at block 1, one end byte.
  std::string memo = read_file("core.dbt");
  ASSERT_EQ(memo.size(), 613u);
  EXPECT_EQ(memo.substr(0, 512), kNewMemo.substr(0, 512).replace(0, 1, 1, '\x02'));
  EXPECT_EQ(memo.substr(512), std::string(100, 'a') + "\x1a");
}

TEST_F(MemoFixture, PackDropsTheTextsOfDeletedRecordsAndRenumbers) {
  append("n1", "first version");
  table->write_field(ab, Value::of_text(std::string(600, 'A')));  // two blocks, old text left behind
  append("n2", std::string(50, 'B'));
  append("n3", "");
  append("n4", std::string(511, 'D'));
  append("n5", "E");
  table->go_to(2);
  table->mark_deleted();
  table->pack();
  ASSERT_EQ(table->record_count(), 4u);

  struct Kept {
    const char* nr;
    std::string text;
    const char* ref;
  };
  const Kept kept[] = {
      {"n1      ", std::string(600, 'A'), "         1"},
      {"n3      ", "", "          "},
      {"n4      ", std::string(511, 'D'), "         3"},
      {"n5      ", "E", "         4"},
  };
  for (std::uint32_t i = 0; i < 4; ++i) {
    table->go_to(i + 1);
    EXPECT_EQ(table->read_field(1).text, kept[i].nr);
    EXPECT_EQ(ref(), kept[i].ref);
    EXPECT_EQ(table->read_field(ab).text, kept[i].text);
  }
  std::string memo = read_file("core.dbt");
  // 600 + 1 bytes at block 1 (two blocks), 511 + 1 at block 3 (exactly one), "E" at block 4.
  EXPECT_EQ(memo.size(), 512 * 4 + 2u);
  EXPECT_EQ(test::le32_at(memo, 0), 5u);
  EXPECT_EQ(memo.substr(512 + 600, 1), "\x1a");
  EXPECT_EQ(memo.substr(512 + 601, 1024 - 601), std::string(1024 - 601, '\0'));
  EXPECT_EQ(memo.substr(512 * 3 + 511, 1), "\x1a");
  EXPECT_EQ(memo.substr(512 * 4), "E\x1a");

  // New stores go on at the next free block of the rebuilt file.
  table->append_blank();
  table->write_field(ab, Value::of_text("new"));
  EXPECT_EQ(ref(), "         5");
}

// More text than the rebuild holds in memory: the rebuilt file goes through
// the temporary file and is copied back in pieces.
TEST_F(MemoFixture, PackRebuildsMoreTextThanFitsInItsBuffer) {
  const int records = 700;
  auto text_of = [](int i) { return std::string(900 + i % 300, static_cast<char>('a' + i % 26)); };
  for (int i = 1; i <= records; ++i) {
    append(std::string(1, 'n').append(std::to_string(i)), text_of(i));
    if (i % 4 == 0) table->write_field(ab, Value::of_text(std::string("superseded ").append(text_of(i))));
  }
  for (int i = 3; i <= records; i += 3) {
    table->go_to(static_cast<std::uint32_t>(i));
    table->mark_deleted();
  }
  table->pack();
  table->close();

  // Expected bytes: the kept texts in record order, each at the next block
  // boundary and ended by one 0x1A.
  std::string expected = kNewMemo;
  std::vector<std::string> kept;
  for (int i = 1; i <= records; ++i) {
    if (i % 3 == 0) continue;
    std::string t = i % 4 == 0 ? std::string("superseded ").append(text_of(i)) : text_of(i);
    expected.resize((expected.size() + 511) / 512 * 512, '\0');
    expected += t + "\x1a";
    kept.push_back(t);
  }
  ASSERT_GT(expected.size(), 512u * 1024u);
  std::uint32_t next = static_cast<std::uint32_t>((expected.size() + 511) / 512);
  for (int b = 0; b < 4; ++b) expected[static_cast<std::size_t>(b)] = static_cast<char>((next >> (8 * b)) & 0xFF);
  EXPECT_EQ(read_file("core.dbt"), expected);

  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->record_count(), kept.size());
  for (std::uint32_t n = 1; n <= kept.size(); ++n) {
    table->go_to(n);
    ASSERT_EQ(table->read_field(ab).text, kept[n - 1]) << "record " << n;
  }
  EXPECT_TRUE(s.errors.raised.empty());
}

TEST_F(MemoFixture, PackOfAnAllDeletedTableLeavesOnlyTheHeader) {
  append("n1", std::string(3000, 'x'));
  append("n2", "y");
  for (std::uint32_t n = 1; n <= 2; ++n) {
    table->go_to(n);
    table->mark_deleted();
  }
  table->pack();
  EXPECT_EQ(read_file("core.dbt"), kNewMemo);
  table->close();
  EXPECT_EQ(read_file("core.dbf").size(), table->header_length() + 1u);
}

TEST_F(MemoFixture, PackRewritesRecordsWhoseReferenceChangedInPlace) {
  // n1's text is stored twice, so its rebuilt reference moves from 2 to 1
  // although the record itself stays where it is.
  append("n1", "old");
  table->write_field(ab, Value::of_text("new"));
  EXPECT_EQ(ref(), "         2");
  table->pack();
  table->go_to(1);
  EXPECT_EQ(ref(), "         1");
  table->close();
  std::string dbf = read_file("core.dbf");
  EXPECT_EQ(dbf.substr(table->header_length() + 9, 10), "         1");
  EXPECT_EQ(read_file("core.dbt").substr(512), "new\x1a");
}

TEST_F(MemoFixture, TheRebuildLeavesNoTemporaryFileBehind) {
  append("n1", "text");
  table->pack();
  table->close();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // core.dbf and core.dbt
}

TEST_F(MemoFixture, AReferenceBeyondTheFileReadsEmptyAndIsDroppedByPack) {
  append("n1", "kept");
  std::string raw(table->raw_record());
  raw.replace(9, 10, "        99");
  table->write_raw_record(raw);
  EXPECT_EQ(table->read_field(ab).text, "");
  table->pack();
  table->go_to(1);
  EXPECT_EQ(ref(), "          ");
  EXPECT_TRUE(s.errors.raised.empty());
  EXPECT_EQ(read_file("core.dbt"), kNewMemo);
}

TEST_F(MemoFixture, AShortHeaderBlockRaisesTheReadErrorBeforeAStore) {
  append("n1", "old");
  table->close();
  std::string memo = read_file("core.dbt");
  test::write_file("core.dbt", memo.substr(0, 100));
  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  table->write_field(ab, Value::of_text("new"));
  ASSERT_EQ(s.errors.codes(), std::vector<std::string>{"DBFNTX/1010"});
  EXPECT_EQ(s.errors.raised[0].file_name, "core.dbt");
  EXPECT_TRUE(s.errors.raised[0].can_default);
  EXPECT_FALSE(s.errors.raised[0].can_retry);
  EXPECT_EQ(ref(), "         1");
  EXPECT_EQ(read_file("core.dbt").size(), 100u);
}

TEST(MemoFileCreate, ReplacesAnOlderMemoFile) {
  test::TempDir dir;
  test::TestServices s;
  test::write_file("core.dbt", std::string(5000, 'z'));
  auto table = TableFile::create(s.services, "core", {{"AB", 'M', 10, 0}});
  ASSERT_TRUE(table);
  EXPECT_EQ(read_file("core.dbt"), kNewMemo);
}

TEST(MemoFileErrors, AMissingMemoFileFailsTheTablesOpen) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "core", {{"AB", 'M', 10, 0}});
  ASSERT_TRUE(table);
  table->close();
  platform::erase_file("core.dbt");
  s.errors.script({test::Answer::Retry, test::Answer::Default});
  EXPECT_FALSE(TableFile::open(s.services, "core"));
  ASSERT_EQ(s.errors.codes(), (std::vector<std::string>{"DBFNTX/1002", "DBFNTX/1002"}));
  EXPECT_EQ(s.errors.raised[0].file_name, "core.dbt");
  EXPECT_EQ(s.errors.raised[0].os_code, 2);
  EXPECT_EQ(s.errors.raised[0].generic_code, 21);
  // The table file was let go as well.
  int code = 0;
  EXPECT_TRUE(platform::File::open_exclusive("core.dbf", code).is_open());
}

TEST(MemoFileErrors, AnUncreatableMemoFileRaisesTheMemoCreateError) {
  test::TempDir dir;
  test::TestServices s;
  std::filesystem::create_directory("core.dbt");
  s.errors.script({test::Answer::Retry, test::Answer::Quit});
  EXPECT_THROW(TableFile::create(s.services, "core", {{"AB", 'M', 10, 0}}), RunStop);
  ASSERT_EQ(s.errors.codes(), (std::vector<std::string>{"DBFNTX/1005", "DBFNTX/1005"}));
  const ErrorRecord& e = s.errors.raised[0];
  EXPECT_EQ(e.description, "Create error");
  EXPECT_EQ(e.generic_code, 20);
  EXPECT_EQ(e.file_name, "core.dbt");
  EXPECT_TRUE(e.can_retry);
  EXPECT_FALSE(e.can_default);
  // A table file whose memo file cannot be made is no table: it goes too.
  EXPECT_FALSE(platform::file_exists("core.dbf"));
}

}  // namespace
}  // namespace zolm::store
