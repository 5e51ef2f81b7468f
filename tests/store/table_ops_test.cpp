/*
 * Tests of the store's table operations, each run through the work areas of the AreaTest fixture:
 * field writes by name, delete and pack, evaluate and locate, copy to, append from, and structure
 * tables. Every test builds its tables with make_table, drives one or more store functions on the
 * current area, then checks the area's pointer flags, the error codes raised through ts.errors
 * and, after close_all, the bytes or names in the .dbf files. Scans that run a routine's code are
 * also checked for the call frames and keyboard checks active inside them. The helpers below read
 * fields and rows through whichever area is selected, so they depend on the selection the test
 * leaves.
 */
#include "store/table_ops.h"

#include <filesystem>

#include "store/area_fixture.h"
#include "store/fake_order.h"
#include "support/table_fixtures.h"

namespace zolm::test {
namespace {

using store::FieldSpec;

// Only trailing spaces go, so a padded C field such as "NR      " compares as "NR"; leading spaces
// stay.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "NAME C(10,0)" for each field, to compare field lists.
std::vector<std::string> described(const std::vector<FieldSpec>& fields) {
  std::vector<std::string> out;
  for (const FieldSpec& f : fields)
    out.push_back(f.name + " " + f.type + "(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")");
  return out;
}

class TableOps : public AreaTest {
 protected:
  // The fields of the table open in the current area, as specs.
  std::vector<FieldSpec> fields_here() {
    // The current area must hold a table, since table() is dereferenced without a check.
    std::vector<FieldSpec> out;
    for (const store::Field& f : areas.current().table()->fields())
      out.push_back(FieldSpec{f.name, f.type, f.width, f.decimals});
    return out;
  }
  std::vector<FieldSpec> fields_of(const std::string& name) {
    // The named table is opened in the lowest free area and that area closed again, so the
    // caller's area, its table and its record pointer are left as they were.
    const int here = areas.current_number();
    areas.select(areas.lowest_free());
    EXPECT_TRUE(areas.use(name));
    std::vector<FieldSpec> out = fields_here();
    areas.close_area();
    areas.select(here);
    return out;
  }
  // Writes structure rows into the table open in the current area.
  void add_row(const std::string& name, const std::string& type, int len, int dec = 0) {
    store::append_blank(areas);
    store::write_field(areas, "FIELD_NAME", Value::of_text(name));
    store::write_field(areas, "FIELD_TYPE", Value::of_text(type));
    // A zero width or zero decimals leaves that column blank rather than writing 0; the memo row
    // in the row-rules test relies on this.
    if (len) store::write_field(areas, "FIELD_LEN", Value::of_whole(len, 3));
    if (dec) store::write_field(areas, "FIELD_DEC", Value::of_whole(dec, 3));
  }
  // Visits the current table in the current order, collecting the first field.
  std::vector<std::string> names_in_order() {
    std::vector<std::string> out;
    // go_top and skip follow the controlling order when one is installed, so the names come out in
    // key order.
    for (areas.go_top(); !areas.eof(); areas.skip(1)) out.push_back(name_here());
    return out;
  }
};

// ---- field writes by name

TEST_F(TableOps, WriteByNameFindsTheFieldInAnyCase) {
  make_table("t", 1);
  store::write_field(areas, "name", Value::of_text("abcdef"));
  store::write_field(areas, "Num", Value::of_whole(12));
  // NAME holds four characters in the table make_table builds, so "abcdef" is cut to "abcd".
  EXPECT_EQ(areas.current().read_field(1).text, "abcd");
  EXPECT_EQ(areas.current().read_field(2).whole, 12);
}

TEST_F(TableOps, WriteToAMissingFieldRaisesVariableDoesNotExistWithRetry) {
  make_table("t", 1);
  // The first raise is answered Retry and the write tried again; the second is answered Quit,
  // which ends in RunStop, so the same code is raised twice and the second record counts two
  // tries.
  ts.errors.script({Answer::Retry, Answer::Quit});
  EXPECT_THROW(store::write_field(areas, "NOPE", Value::of_text("x")), RunStop);
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003", "BASE/1003"}));
  const ErrorRecord& e = ts.errors.raised[1];
  EXPECT_EQ(e.description, "Variable does not exist");
  EXPECT_EQ(e.generic_code, 14);
  EXPECT_EQ(e.operation, "NOPE");
  EXPECT_TRUE(e.can_retry);
  EXPECT_FALSE(e.can_default);
  EXPECT_EQ(e.tries, 2);
}

TEST_F(TableOps, WriteWithNoTableRaisesVariableDoesNotExist) {
  // With no table in use the name cannot be found, so the code is the same as for a missing field.
  EXPECT_THROW(store::write_field(areas, "NAME", Value::of_text("x")), RunStop);
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003"}));
}

// ---- delete and pack

TEST_F(TableOps, DeleteAllAndPackEmptiesTheTable) {
  // Both the empty table and one of three records must end as a bare header.
  for (int n : {0, 3}) {
    SCOPED_TRACE(n);
    make_table("t", n);
    // With no condition every record is stepped, so all are marked before the pack.
    store::evaluate(areas, "MAIN", [&] { store::mark_deleted(areas); });
    store::pack(areas);
    // An empty table leaves the pointer on its phantom record 1 with eof set.
    EXPECT_EQ(areas.record_number(), 1u);
    EXPECT_TRUE(areas.eof());
    areas.close_all();
    const std::string bytes = read_file(dir.path() / "t.dbf");
    // 98 is 32 header bytes, two 32-byte field descriptors and 2 terminator bytes.
    EXPECT_EQ(bytes.size(), 99u);  // header 98 and the end-of-file byte
    // Offset 4 of the header holds the record count, zero after the pack.
    EXPECT_EQ(le32_at(bytes, 4), 0u);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_TRUE(ts.errors.raised.empty());
  }
}

TEST_F(TableOps, PackWithTheLastRecordMarkedKeepsTheOthersInPlace) {
  make_table("t", 3);
  areas.go_to(3);
  store::mark_deleted(areas);
  store::pack(areas);
  // The pack leaves the pointer at the top record.
  EXPECT_EQ(areas.record_number(), 1u);
  EXPECT_EQ(areas.current().table()->record_count(), 2u);
  areas.close_all();
  // Only the trailing record goes; r1 and r2 stay at positions 1 and 2.
  EXPECT_EQ(names_in_file("t.dbf"), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(TableOps, PackMovesKeptRecordsDown) {
  make_table("t", 4);
  for (int r : {1, 3}) {
    areas.go_to(r);
    store::mark_deleted(areas);
  }
  store::pack(areas);
  areas.close_all();
  // Records 1 and 3 of four go, so r2 and r4 move down to positions 1 and 2.
  EXPECT_EQ(names_in_file("t.dbf"), (std::vector<std::string>{"r2", "r4"}));
}

// ---- evaluate and locate

TEST_F(TableOps, EvaluateVisitsDeletedRecordsAndEndsOnThePhantomRecord) {
  make_table("t", 3);
  const int years[] = {1985, 1995, 1980};
  for (int r = 1; r <= 3; ++r) {
    areas.go_to(r);
    store::write_field(areas, "NUM", Value::of_whole(years[r - 1]));
  }
  areas.go_to(1);
  store::mark_deleted(areas);
  int visited = 0;
  int stepped = 0;
  store::evaluate(
      areas, "SC09", [&] { ++stepped; store::mark_deleted(areas); },
      [&] {
        ++visited;
        // Records 1 (1985) and 3 (1980) pass, record 2 (1995) does not; record 1 is already
        // deleted and is still visited.
        return areas.current().read_field(2).whole < 1990;
      });
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(stepped, 2);
  EXPECT_TRUE(areas.eof());
  // With three records the scan ends on phantom record 4.
  EXPECT_EQ(areas.record_number(), 4u);
  areas.close_all();
  EXPECT_EQ(names_in_file("t.dbf"), (std::vector<std::string>{"*r1", "r2", "*r3"}));
}

TEST_F(TableOps, EvaluationRunsInsideABlockFrameNamedAfterItsRoutine) {
  make_table("t", 1);
  // The routine frame the evaluation is called from; its current line is set to 42 next.
  FrameGuard routine(ts.frames, "SC09", true);
  ts.frames.line(42);
  // The names copied while the frames are active: a frame's name lives as
  // long as the frame.
  struct Seen {
    std::string name;
    int line;
    bool program_routine;
  };
  std::vector<Seen> seen;
  store::evaluate(areas, "SC09", [&] {
    for (const CallFrame& f : ts.frames.frames()) seen.push_back({std::string(f.name), f.line, f.program_routine});
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, "SC09");
  EXPECT_EQ(seen[1].name, "DBEVAL");
  EXPECT_EQ(seen[1].line, 0);
  EXPECT_FALSE(seen[1].program_routine);
  EXPECT_EQ(seen[2].name, "(b)SC09");
  EXPECT_EQ(seen[2].line, 42);
  EXPECT_TRUE(seen[2].program_routine);
  // Both frames pushed by the evaluation are gone once it returns, leaving only the routine.
  EXPECT_EQ(ts.frames.frames().size(), 1u);
}

// A keyboard check that notes the frames active at each check: what a
// cancel there would print.
class FramesAtCheck final : public KeyboardCheck {
 public:
  explicit FramesAtCheck(const CallFrames& frames) : frames_(frames) {}
  // Each call notes every active frame as name(line), in order from the outermost.
  void check() override {
    std::vector<std::string> names;
    for (const CallFrame& f : frames_.frames()) {
      names.push_back(std::string(f.name) + "(" + std::to_string(f.line) + ")");
    }
    seen.push_back(names);
  }
  std::vector<std::vector<std::string>> seen;

 private:
  // A reference only: the CallFrames must outlive this check.
  const CallFrames& frames_;
};

// The check of each record runs while its condition or step is evaluated,
// so a cancel there shows "(b)MAIN" above the operation.
TEST_F(TableOps, TheKeyboardCheckOfEachRecordRunsInsideTheBlockFrame) {
  make_table("t", 2);
  // The table is closed so it can be used again in a second set of work areas whose services carry
  // the recording check.
  areas.close_all();
  FramesAtCheck check(ts.frames);
  Services services{ts.errors, ts.frames, check};
  store::WorkAreas here(services);
  ASSERT_TRUE(here.use("t"));
  FrameGuard routine(ts.frames, "MAIN", true);
  ts.frames.line(53);
  store::evaluate(here, "MAIN", [] {});
  const std::vector<std::string> evaluating{"MAIN(53)", "DBEVAL(0)", "(b)MAIN(53)"};
  // Two records give one check each, both inside the block frame.
  EXPECT_EQ(check.seen, (std::vector<std::vector<std::string>>{evaluating, evaluating}));
  check.seen.clear();
  ts.frames.line(64);
  // A condition that never matches visits both records, so locate also makes two checks.
  store::locate(here, "MAIN", [] { return false; });
  const std::vector<std::string> locating{"MAIN(64)", "__DBLOCATE(0)", "(b)MAIN(64)"};
  EXPECT_EQ(check.seen, (std::vector<std::vector<std::string>>{locating, locating}));
}

TEST_F(TableOps, EvaluateFollowsTheControllingOrder) {
  make_table("t", 3);
  const char* keys[] = {"c", "a", "b"};
  for (int r = 1; r <= 3; ++r) {
    areas.go_to(r);
    store::write_field(areas, "NAME", Value::of_text(keys[r - 1]));
  }
  // Records 1 to 3 hold c, a and b, so the expected visits 2, 3, 1 are the records in key order.
  areas.current().install_order(std::make_unique<FakeOrder>(*areas.current().table()));
  std::vector<std::uint32_t> seen;
  store::evaluate(areas, "MAIN", [&] { seen.push_back(areas.record_number()); });
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{2, 3, 1}));
}

TEST_F(TableOps, LocateStopsAtTheFirstMatchWithFoundTrue) {
  make_table("t", 3);
  // Record 1 holds "r1" and fails; record 2 is the first to pass.
  EXPECT_TRUE(store::locate(areas, "MAIN", [&] { return name_here() >= "r2"; }));
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_TRUE(areas.found());
  EXPECT_FALSE(areas.eof());
}

TEST_F(TableOps, LocateWithoutAMatchEndsOnThePhantomRecordWithFoundFalse) {
  make_table("t", 3);
  int visited = 0;
  // All three records are tried before the scan runs onto phantom record 4.
  EXPECT_FALSE(store::locate(areas, "MAIN", [&] { ++visited; return false; }));
  EXPECT_EQ(visited, 3);
  EXPECT_TRUE(areas.eof());
  EXPECT_FALSE(areas.found());
  EXPECT_EQ(areas.record_number(), 4u);
}

// ---- copy to

TEST_F(TableOps, CopyToCopiesBytesDeletionFlagsAndBlankNumbers) {
  make_table("src", 3);
  areas.go_to(2);
  store::mark_deleted(areas);
  areas.go_to(3);
  // Only record 3 gets a number; records 1 and 2 keep their blank NUM bytes, which the byte
  // comparison below shows are copied as blank, not as 0.
  store::write_field(areas, "NUM", Value::of_whole(7));
  store::copy_to(areas, "dst");
  EXPECT_EQ(areas.current_number(), 1);
  EXPECT_EQ(areas.current().alias(), "SRC");
  EXPECT_TRUE(areas.eof());
  // The source is left on its phantom record 4 after the copy's scan, still selected in area 1.
  EXPECT_EQ(areas.record_number(), 4u);
  areas.close_all();
  // Same fields, same records, same header moments: the same bytes.
  EXPECT_EQ(read_file(dir.path() / "dst.dbf"), read_file(dir.path() / "src.dbf"));
  EXPECT_EQ(names_in_file("dst.dbf"), (std::vector<std::string>{"r1", "*r2", "r3"}));
}

TEST_F(TableOps, CopyToFollowsTheControllingOrder) {
  make_table("src", 3);
  const char* keys[] = {"c", "a", "b"};
  for (int r = 1; r <= 3; ++r) {
    areas.go_to(r);
    store::write_field(areas, "NAME", Value::of_text(keys[r - 1]));
  }
  // Copied before any order is installed, so records go in file order c, a, b.
  store::copy_to(areas, "plain");
  areas.current().install_order(std::make_unique<FakeOrder>(*areas.current().table()));
  store::copy_to(areas, "sorted");
  areas.close_all();
  EXPECT_EQ(names_in_file("plain.dbf"), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(names_in_file("sorted.dbf"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TableOps, CopyToATargetThatCannotBeCreatedCopiesNothing) {
  make_table("src", 2);
  // A directory under the target's name keeps the file from being created, raising DBFNTX/1004
  // with that file name.
  std::filesystem::create_directory(dir.path() / "bad.dbf");
  store::copy_to(areas, "bad");
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1004"}));
  EXPECT_EQ(ts.errors.raised[0].file_name, "bad.dbf");
  EXPECT_EQ(areas.current_number(), 1);
  EXPECT_EQ(areas.record_number(), 1u);
  // No second area is left open and the source pointer stays on record 1.
  EXPECT_FALSE(areas.area(2).in_use());
}

// ---- append from

TEST_F(TableOps, AppendFromPairsFieldsByName) {
  // zolm (RPY, ZOLM) into median (RPY, ZOLM, MEDIAN, QUANTILE).
  make_table("zolm", {{"RPY", 'N', 5, 0}, {"ZOLM", 'N', 9, 0}, {"EXTRA", 'C', 3, 0}}, 0);
  for (int y : {1990, 1991}) {
    store::append_blank(areas);
    store::write_field(areas, "RPY", Value::of_whole(y));
    store::write_field(areas, "ZOLM", Value::of_whole(y - 1980));
    store::write_field(areas, "EXTRA", Value::of_text("xyz"));
  }
  // Marks the 1991 record, the last one appended; the flag is carried into median.
  store::mark_deleted(areas);
  areas.close_all();
  make_table("median", median_fields(), 0);
  store::append_from(areas, "zolm");
  EXPECT_TRUE(ts.errors.raised.empty());
  EXPECT_EQ(areas.current().alias(), "MEDIAN");
  EXPECT_EQ(areas.record_number(), 2u);  // the last appended record
  EXPECT_FALSE(areas.eof());
  areas.close_all();
  const std::string bytes = read_file(dir.path() / "median.dbf");
  // 162 is 32 header bytes, four 32-byte field descriptors and 2 terminator bytes; each record is
  // 31 bytes: flag 1, RPY 5, ZOLM 9 and 16 for MEDIAN and QUANTILE.
  ASSERT_EQ(bytes.size(), 162u + 2 * 31 + 1);
  // Numbers are right-aligned in their widths, the unpaired MEDIAN and QUANTILE stay blank, and
  // EXTRA has no counterpart so it is dropped.
  EXPECT_EQ(bytes.substr(162, 31), " " + std::string(" 1990") + "       10" + std::string(9 + 7, ' '));
  EXPECT_EQ(bytes.substr(193, 31), "*" + std::string(" 1991") + "       11" + std::string(9 + 7, ' '));
}

TEST_F(TableOps, AppendFromATableOfTheSameLayoutCopiesBytes) {
  make_table("a", 0);
  areas.close_all();
  make_table("b", 3);
  areas.go_to(2);
  store::mark_deleted(areas);
  areas.close_all();
  ASSERT_TRUE(areas.use("a"));
  store::append_from(areas, "b");
  areas.close_all();
  // The empty table a takes b's three records, the deletion of record 2 included, and ends byte
  // for byte equal to b.
  EXPECT_EQ(read_file(dir.path() / "a.dbf"), read_file(dir.path() / "b.dbf"));
}

TEST_F(TableOps, AppendFromWithoutAPairedFieldAppendsNothing) {
  make_table("other", {{"X", 'C', 2, 0}}, 2);
  areas.close_all();
  make_table("t", 1);
  store::append_from(areas, "other");
  EXPECT_TRUE(ts.errors.raised.empty());
  // Table t has no field named X, so nothing pairs and no record is added, without an error.
  EXPECT_EQ(areas.current().table()->record_count(), 1u);
}

TEST_F(TableOps, AppendFromAMissingTableRaisesOpenErrorAndAppendsNothing) {
  make_table("t", 1);
  store::append_from(areas, "missing");
  // The missing source raises the open error; the current table keeps its one record and area 1
  // stays selected.
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1001"}));
  EXPECT_EQ(areas.current().table()->record_count(), 1u);
  EXPECT_EQ(areas.current_number(), 1);
}

// ---- structure tables

TEST_F(TableOps, EmptyStructureTableIsOpenInTheCurrentArea) {
  make_table("old", 1);
  // The structure table replaces "old" in the current area.
  store::create_structure_table(areas, "temp");
  EXPECT_EQ(areas.current().alias(), "TEMP");
  EXPECT_TRUE(areas.eof());
  EXPECT_EQ(described(fields_here()), described(std::vector<FieldSpec>{{"FIELD_NAME", 'C', 10, 0},
                                                   {"FIELD_TYPE", 'C', 1, 0},
                                                   {"FIELD_LEN", 'N', 3, 0},
                                                   {"FIELD_DEC", 'N', 3, 0}}));
  // 163 bytes: the 32-byte header, four descriptors, 2 terminator bytes and the end byte, with no
  // records.
  EXPECT_EQ(read_file(dir.path() / "temp.dbf").size(), 32u + 4 * 32 + 2 + 1);
}

TEST_F(TableOps, CreateFromAStructureTableUpperCasesNamesAndTypes) {
  store::create_structure_table(areas, "temp");
  add_row("data", "c", 210);
  add_row("fieldn", "c", 3);
  // Lower-case names and types from the rows come out upper-cased in the new table.
  store::create_from_structure(areas, "data", "temp");
  EXPECT_TRUE(ts.errors.raised.empty());
  EXPECT_EQ(areas.current().alias(), "DATA");
  EXPECT_TRUE(areas.eof());
  EXPECT_EQ(areas.record_number(), 1u);
  EXPECT_EQ(described(fields_here()), described(std::vector<FieldSpec>{{"DATA", 'C', 210, 0}, {"FIELDN", 'C', 3, 0}}));
  // The new table is open in the current area and area 2 is left unused.
  EXPECT_FALSE(areas.area(2).in_use());
}

TEST_F(TableOps, CreateFromAStructureTableRowRules) {
  store::create_structure_table(areas, "temp");
  // Spaces around the name are trimmed, so "  wide " becomes WIDE.
  add_row("  wide ", "c", 44, 1);  // 44 + 256: a C field of width 300
  add_row("gone", "C", 5);
  store::mark_deleted(areas);     // a deleted row still gives a field
  add_row("quantile", "n", 7, 2);
  add_row("ab", "m", 0);          // memo row without a width: M 10
  // A 12-character name is cut to the 10 characters a field name holds.
  add_row("abcdefghijkl", "c", 2);
  store::create_from_structure(areas, "made", "temp");
  EXPECT_EQ(described(fields_here()), described(std::vector<FieldSpec>{{"WIDE", 'C', 300, 0},
                                                   {"GONE", 'C', 5, 0},
                                                   {"QUANTILE", 'N', 7, 2},
                                                   {"AB", 'M', 10, 0},
                                                   {"ABCDEFGHIJ", 'C', 2, 0}}));
  // The memo field brings a .dbt file alongside the table.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "made.dbt"));
}

TEST_F(TableOps, CreateFromAMissingStructureTableLeavesTheAreaEmpty) {
  make_table("old", 1);
  store::create_from_structure(areas, "made", "missing");
  // The table that was open is gone, the area is left empty and no target file is made.
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1001"}));
  EXPECT_FALSE(areas.current().in_use());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "made.dbf"));
}

TEST_F(TableOps, CreateFromAStructureTableWhenTheTargetCannotBeCreated) {
  store::create_structure_table(areas, "temp");
  add_row("x", "c", 1);
  // A directory under the target's name makes its creation fail with DBFNTX/1004.
  std::filesystem::create_directory(dir.path() / "made.dbf");
  store::create_from_structure(areas, "made", "temp");
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1004"}));
  EXPECT_FALSE(areas.current().in_use());
}

TEST_F(TableOps, ExtendedStructureCopyWritesOneRowPerField) {
  make_table("au", au_fields(), 3);
  areas.go_to(2);
  store::copy_structure_extended(areas, "temp");
  EXPECT_EQ(areas.current_number(), 1);
  EXPECT_EQ(areas.current().alias(), "AU");
  // The source stays selected in area 1 on record 2, and temp is not left open in area 2.
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_FALSE(areas.area(2).in_use());
  ASSERT_TRUE(areas.use("temp"));
  std::vector<std::string> rows;
  for (areas.go_top(); !areas.eof(); areas.skip(1)) {
    rows.push_back(trimmed(areas.current().read_field(1).text) + "/" + areas.current().read_field(2).text +
                   "/" + std::to_string(areas.current().read_field(3).whole) + "/" +
                   std::to_string(areas.current().read_field(4).whole));
  }
  // One row per field in field order, each width and decimals read back as numbers.
  EXPECT_EQ(rows, (std::vector<std::string>{"NR/C/8/0", "AU/C/80/0", "AUNR/N/4/0"}));
}

TEST_F(TableOps, ExtendedStructureCopyRoundTripsAWideCharacterField) {
  const std::vector<FieldSpec> fields = {{"WIDE", 'C', 300, 0}, {"Q", 'N', 7, 2}, {"M", 'M', 10, 0}};
  make_table("wide", fields, 0);
  store::copy_structure_extended(areas, "temp");
  ASSERT_TRUE(areas.use("temp"));
  ASSERT_EQ(areas.current().table()->record_count(), 3u);
  // The width 300 does not fit FIELD_LEN N(3) as a plain width: it is kept as 44 with 1 in
  // FIELD_DEC, 44 + 256 * 1 = 300.
  EXPECT_EQ(areas.current().read_field(3).whole, 44);
  EXPECT_EQ(areas.current().read_field(4).whole, 1);
  // Building again from those rows must give back the same three fields.
  store::create_from_structure(areas, "again", "temp");
  EXPECT_EQ(described(fields_here()), described(fields));
}

TEST_F(TableOps, ExtendedStructureCopyWithoutATableDoesNothing) {
  // With no table in use there is no structure to copy, so no file and no error.
  store::copy_structure_extended(areas, "temp");
  EXPECT_TRUE(ts.errors.raised.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp.dbf"));
}

TEST_F(TableOps, PlainStructureCopyMakesAnEmptyTableAndLeavesTheAreaAlone) {
  make_table("au", au_fields(), 2);
  areas.go_to(2);
  // A pending change on record 2 that the structure copy must not disturb.
  store::write_field(areas, "AU", Value::of_text("pending"));
  store::copy_structure(areas, "de");
  EXPECT_EQ(areas.current().alias(), "AU");
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_FALSE(areas.area(2).in_use());
  EXPECT_EQ(described(fields_of("de")), described(au_fields()));
  // 131 bytes: 32 header bytes, three 32-byte descriptors, 2 terminator bytes and the end byte,
  // with no records.
  EXPECT_EQ(read_file(dir.path() / "de.dbf").size(), 131u);
}

}  // namespace
}  // namespace zolm::test
