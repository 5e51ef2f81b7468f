/*
 * Checks that importing a text file appends one record per CR LF-ended line to the current table.
 * Each line is laid over the fields after the deletion flag, then cut to the field width or padded
 * with blanks. Only CR LF ends a line: a lone CR or LF stays in the record, and so does a 0x1A
 * byte inside the text, while a 0x1A that is the file's last byte is dropped. Each test builds its
 * table with make_table, writes the input, imports it, and reads the records back from disk with
 * records_of after close_all.
 */
#include "store/sdf_import.h"

#include <cstdio>
#include <span>

#include "store/area_fixture.h"
#include "support/table_fixtures.h"

namespace zolm::test {
namespace {

// The records of a closed table file, deletion flag included.
std::vector<std::string> records_of(const std::string& bytes) {
  // The header length sits at byte 8 and the record length at byte 10, both little-endian 16-bit;
  // the 32-bit record count at byte 4 bounds the loop, and record r starts at header + r * length.
  const std::uint16_t header = le16_at(bytes, 8);
  const std::uint16_t length = le16_at(bytes, 10);
  std::vector<std::string> out;
  for (std::uint32_t r = 0; r < le32_at(bytes, 4); ++r) out.push_back(bytes.substr(header + r * length, length));
  return out;
}

// A record of a table with fields of total width 6, from its line text.
std::string rec6(const std::string& text) { return " " + text + std::string(6 - text.size(), ' '); }

struct SdfCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;  // what each record holds (before padding)
};
// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const SdfCase& c, std::ostream* os) { *os << c.name; }

class SdfImport : public AreaTest, public ::testing::WithParamInterface<SdfCase> {};

TEST_P(SdfImport, OneRecordPerLine) {
  const SdfCase& c = GetParam();
  // A C(4) and a C(2) field give 6 bytes of data per record, which is why "abcdefghij" is cut to
  // "abcdef".
  make_table("lines", {{"A", 'C', 4, 0}, {"B", 'C', 2, 0}}, 0);
  write_file(dir.path() / "in.txt", c.file);
  store::import_sdf(areas, "in.txt");
  EXPECT_TRUE(ts.errors.raised.empty());
  // Closing first writes the pending record and the header count, so the file read below is
  // complete.
  areas.close_all();
  std::vector<std::string> expected;
  for (const std::string& line : c.lines) expected.push_back(rec6(line));
  EXPECT_EQ(records_of(read_file(dir.path() / "lines.dbf")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SdfImport,
    ::testing::Values(
        SdfCase{"two_short_lines", "ab\r\ncd\r\n", {"ab", "cd"}},
        SdfCase{"exact_width", "abcdef\r\nxy\r\n", {"abcdef", "xy"}},
        SdfCase{"longer_line_cut", "abcdefghij\r\nxy\r\n", {"abcdef", "xy"}},
        SdfCase{"lone_cr_stays", "a\rb\r\nc\r\n", {"a\rb", "c"}},
        SdfCase{"lone_lf_stays", "a\nb\r\nc\r\n", {"a\nb", "c"}},
        SdfCase{"cr_cr_lf", "a\r\r\nb\r\n", {"a\r", "b"}},
        SdfCase{"empty_line_gives_blanks", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        SdfCase{"empty_line_at_the_end", "a\r\n\r\n", {"a", ""}},
        SdfCase{"eof_byte_inside_a_line", "a\x1A" "b\r\nc\r\n", {"a\x1A" "b", "c"}},
        SdfCase{"eof_byte_alone_on_a_line", "a\r\n\x1A\r\n", {"a", "\x1A"}},
        SdfCase{"eof_byte_after_last_line_end", "a\r\nb\r\n\x1A", {"a", "b"}},
        SdfCase{"eof_byte_ends_last_line", "a\r\nb\x1A", {"a", "b"}},
        SdfCase{"only_eof_byte", "\x1A", {}},
        SdfCase{"last_line_without_line_end", "a\r\nb", {"a", "b"}},
        SdfCase{"trailing_lone_cr", "a\r", {"a\r"}},
        SdfCase{"empty_file", "", {}},
        SdfCase{"single_line_end", "\r\n", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaTest, SdfImportLaysColumnsOverTheLineTable) {
  // DATA C(210) and FIELDN C(3) make 213 data bytes, so "PT " at bytes 210 to 212 of the third
  // line lands in FIELDN and the 300-byte line is cut to 213.
  make_table("data", {{"DATA", 'C', 210, 0}, {"FIELDN", 'C', 3, 0}}, 0);
  const std::string long_line(300, 'x');
  const std::string full = std::string(210, 'd') + "PT ";
  write_file(dir.path() / "data2.txt", "PT J\r\n" + long_line + "\r\n" + full + "\r\nER\r\n");
  store::import_sdf(areas, "data2.txt");
  // The cursor stays on the last appended record rather than moving past it, so eof() is false.
  EXPECT_EQ(areas.record_number(), 4u);  // the last appended record
  EXPECT_FALSE(areas.eof());
  EXPECT_EQ(areas.current_number(), 1);
  areas.close_all();
  const auto records = records_of(read_file(dir.path() / "data.dbf"));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], " PT J" + std::string(209, ' '));
  EXPECT_EQ(records[1], std::string(" ").append(213, 'x'));
  EXPECT_EQ(records[2], " " + full);
  EXPECT_EQ(records[3], " ER" + std::string(211, ' '));
}

TEST_F(AreaTest, SdfImportFindsLineEndsAcrossItsReadBuffer) {
  // Lines of 7 bytes with CR LF, so that a line end straddles every 1 MiB
  // piece boundary at some point; 200,000 lines.
  make_table("lines", {{"A", 'C', 5, 0}}, 0);
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    char line[8];
    // Five digits and the terminating NUL fit in 8 bytes; i % 100000 repeats the numbers, so the
    // last line reads 99999.
    std::snprintf(line, sizeof line, "%05d", i % 100000);
    text += line;
    text += "\r\n";
  }
  write_file(dir.path() / "in.txt", text);
  store::import_sdf(areas, "in");  // ".txt" added
  areas.close_all();
  const auto records = records_of(read_file(dir.path() / "lines.dbf"));
  ASSERT_EQ(records.size(), 200000u);
  for (int i = 0; i < 200000; i += 9973) {
    char line[8];
    // The leading blank is the deletion flag of each 6-byte record.
    std::snprintf(line, sizeof line, " %05d", i % 100000);
    EXPECT_EQ(records[static_cast<std::size_t>(i)], line);
  }
  EXPECT_EQ(records.back(), " 99999");
}

// The callback gets the 7-byte record, flag included, after the line is laid over blanks and
// before the append; the empty third line shows as all blanks and the unterminated "q" still gives
// a record. Its writes are what gets stored: '*' and then '0' + i at byte i, so every record reads
// "*123456" and is marked deleted.
TEST_F(AreaTest, SdfImportShaperChangesEachRecordBeforeItIsAppended) {
  make_table("lines", {{"A", 'C', 4, 0}, {"B", 'C', 2, 0}}, 0);
  write_file(dir.path() / "in.txt", "abcdefgh\r\nxy\r\n\r\nq");
  std::vector<std::string> seen;
  store::import_sdf(areas, "in.txt", [&](std::span<char> record) {
    seen.emplace_back(record.data(), record.size());
    // Scribbled over entirely: the next line must still start from blanks.
    record[0] = '*';
    for (std::size_t i = 1; i < record.size(); ++i) record[i] = static_cast<char>('0' + i);
  });
  areas.close_all();
  EXPECT_EQ(seen, (std::vector<std::string>{" abcdef", " xy    ", "       ", " q     "}));
  EXPECT_EQ(records_of(read_file(dir.path() / "lines.dbf")),
            (std::vector<std::string>(4, "*123456")));
}

// The scripted answers Retry and then Default make the open error be raised twice, the second time
// with tries at 2; after Default nothing is appended and the empty table stays at end of file.
TEST_F(AreaTest, SdfImportOfAMissingFileRaisesSdfOpenError) {
  make_table("data", {{"DATA", 'C', 210, 0}, {"FIELDN", 'C', 3, 0}}, 0);
  ts.errors.script({Answer::Retry, Answer::Default});
  store::import_sdf(areas, "data2.txt");
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"SDF/1001", "SDF/1001"}));
  const ErrorRecord& e = ts.errors.raised[1];
  EXPECT_EQ(e.description, "Open error");
  EXPECT_EQ(e.generic_code, 21);
  EXPECT_EQ(e.file_name, "data2.txt");
  EXPECT_EQ(e.os_code, 2);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  EXPECT_EQ(e.tries, 2);
  EXPECT_EQ(areas.current().table()->record_count(), 0u);
  EXPECT_TRUE(areas.eof());
}

}  // namespace
}  // namespace zolm::test
