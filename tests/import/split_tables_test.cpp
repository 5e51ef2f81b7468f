/*
 * Checks how list values are split and how the de, id and wc tables are written from the DE, ID
 * and WC fields of `core`. The split rule is checked directly on a table of cases. The same cases
 * then go through write_split_tables, and the rows, positions, table structures and leftover files
 * are read back from disk. Each fixture test runs GENERATE, appends `core` rows, calls
 * write_split_tables, then closes all areas before reading the files, with the errors of the run
 * recorded by the fixture's scripted recorder.
 */
#include "import/split_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "import/generate.h"
#include "import_fixture.h"
#include "runtime/run_context.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;
using test::pad_left;

// One case: the list text and the values expected from it. As the table shows, the character after
// each ';' is dropped: "A;B" gives only "A", and a text starting with a blank or tab gives no
// values.
struct SplitCase {
  const char* field;
  std::vector<std::string> values;  // in position order
};

// The split rule, from the list field's text (padded to its 254 characters
// as `core` stores it).
const SplitCase kCases[] = {
    {"A; B; C", {"A", "B", "C"}},
    {"Ecology; Plant Sciences", {"Ecology", "Plant Sciences"}},
    {"Single value", {"Single value"}},
    {"A;B", {"A"}},
    {"A;B; C", {"A", "", "C"}},
    {"A; ; B", {"A", "", "B"}},
    {"A;  B", {"A"}},
    {"A; B; ", {"A", "B"}},
    {" A; B", {}},
    {"\tA; B", {}},
    {";XA; B", {"", "A", "B"}},
    {"", {}},
    {"A ;B  ; C", {"A ", "  ", "C"}},
    {"alpha; beta|||", {"alpha", "beta|||"}},
    // Bytes above 127 are above the blank, first and last value alike.
    {"\xC3\x89" "cologie; \xC3\xA9t\xC3\xA9", {"\xC3\x89" "cologie", "\xC3\xA9t\xC3\xA9"}},
};

TEST(ListValues, SplitsAtSemicolonsDroppingTheCharacterAfterEach) {
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(c.field);
    std::vector<std::string> values;
    // Both sides are trimmed on the right, so padded results still compare: "A ;B  ; C" expects "A
    // ", "  ", "C", which compare as "A", "", "C".
    for (const std::string& v : list_values(pad(c.field, 254))) values.emplace_back(trim_right(v));
    std::vector<std::string> expected;
    for (const std::string& v : c.values) expected.emplace_back(trim_right(v));
    EXPECT_EQ(values, expected);
  }
}

class SplitTables : public ::testing::Test {
 protected:
  // The recorder is attached in the constructor, before any test body runs a step on `run`.
  // Members are built in declaration order, so the temporary directory exists before the
  // RunContext.
  SplitTables() { run.errors = &errors; }

  test::TempDir dir;
  test::ScriptedErrors errors;
  RunContext run;
};

// Each case in the three list fields of its own article; every table holds
// the case's values under its key, cut to the value field's width.
TEST_F(SplitTables, OneRowPerValueWithItsPositionInEachTable) {
  GENERATE(run);
  std::vector<test::CoreRecord> core;
  const std::string long_value(100, 'L');
  std::vector<SplitCase> cases(std::begin(kCases), std::end(kCases));
  cases.push_back({"", {}});
  // An extra case holds a 100-character value, longer than both widths. The expected values are
  // then cut to 80 for de and id and to 60 for wc.
  cases.back().values = {long_value, "B"};
  const std::string long_list = long_value + "; B";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::string list = k + 1 == cases.size() ? long_list : cases[k].field;
    core.push_back({{"NR", test::article_key(k + 1)}, {"DE", list}, {"ID", list}, {"WC", list}});
  }
  test::append_core(run.services, core);

  write_split_tables(run);
  EXPECT_TRUE(errors.raised.empty());
  // After the step, area 2 (CORE) is current and area 1 holds WC.
  EXPECT_EQ(run.areas.current_number(), 2);
  EXPECT_EQ(run.areas.area(1).alias(), "WC");
  EXPECT_EQ(run.areas.area(2).alias(), "CORE");
  run.areas.close_all();

  const struct {
    const char* file;
    const char* value;
    const char* position;
    std::size_t width;
  } tables[] = {{"de.dbf", "AU", "AUNR", 80}, {"id.dbf", "AU", "AUNR", 80}, {"wc.dbf", "WC", "WCNR", 60}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.file);
    const auto rows = test::read_raw_rows(run.services, t.file);
    std::size_t at = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(cases[k].field);
      // Rows follow article order, then position order. The position is right-aligned in 4
      // characters, so the first value reads "   1".
      for (std::size_t p = 0; p < cases[k].values.size(); ++p, ++at) {
        ASSERT_LT(at, rows.size());
        EXPECT_EQ(rows[at].at("NR"), pad(test::article_key(k + 1), 8));
        EXPECT_EQ(rows[at].at(t.value), pad(cases[k].values[p].substr(0, t.width), t.width));
        EXPECT_EQ(rows[at].at(t.position), pad_left(std::to_string(p + 1), 4));
      }
    }
    // No surplus rows: the count matches the values of all cases.
    EXPECT_EQ(rows.size(), at);
  }
}

TEST_F(SplitTables, TableStructuresAndTheStructureTableLeftOnDisk) {
  GENERATE(run);
  // A stale "sc.dbf" must be gone after the step, and a stale "de.dbf" must be replaced by a
  // proper table.
  test::write_file("sc.dbf", "old");
  test::write_file("de.dbf", "old");
  test::append_core(run.services, {{{"NR", "n1"}, {"DE", "k1; k2"}, {"ID", "i1"}, {"WC", "Ecology"}}});
  write_split_tables(run);
  run.areas.close_all();

  EXPECT_FALSE(std::filesystem::exists("sc.dbf"));
  auto fields_of = [&](const char* file) {
    std::vector<std::string> out;
    auto t = store::TableFile::open(run.services, file);
    for (const store::Field& f : t->fields()) {
      out.push_back(f.name + " " + f.type + " " + std::to_string(f.width) + " " + std::to_string(f.decimals));
    }
    return out;
  };
  const std::vector<std::string> people = {"NR C 8 0", "AU C 80 0", "AUNR N 4 0"};
  EXPECT_EQ(fields_of("de.dbf"), people);
  EXPECT_EQ(fields_of("id.dbf"), people);
  EXPECT_EQ(fields_of("wc.dbf"), (std::vector<std::string>{"NR C 8 0", "WC C 60 0", "WCNR N 4 0"}));
  // The header bytes of `de` are those of `au` but for the record count
  // (and the date, which both got today).
  const std::string au = test::read_file("au.dbf");
  const std::string de = test::read_file("de.dbf");
  // The two header prefixes are compared apart from the record count at offset 4. For `de` that
  // count is 2, from "k1; k2".
  EXPECT_EQ(de.substr(0, 4), au.substr(0, 4));
  EXPECT_EQ(test::le32_at(de, 4), 2u);
  EXPECT_EQ(de.substr(8, 130 - 8), au.substr(8, 130 - 8));

  // "temp.dbf" stays with the three changed rows, as stored.
  const auto rows = test::read_raw_rows(run.services, "temp.dbf");
  // The structure table keeps three rows, NR, WC and WCNR, with lengths and decimals right-aligned
  // in 3 characters.
  ASSERT_EQ(rows.size(), 3u);
  const char* expected[][4] = {{"NR", "C", "  8", "  0"}, {"WC", "C", " 60", "  0"}, {"WCNR", "N", "  4", "  0"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].at("FIELD_NAME"), pad(expected[i][0], 10));
    EXPECT_EQ(rows[i].at("FIELD_TYPE"), expected[i][1]);
    EXPECT_EQ(rows[i].at("FIELD_LEN"), expected[i][2]);
    EXPECT_EQ(rows[i].at("FIELD_DEC"), expected[i][3]);
  }
}

TEST_F(SplitTables, EmptyCoreLeavesTheTablesEmpty) {
  // With no `core` rows the three tables exist but hold nothing, and no error is raised.
  GENERATE(run);
  write_split_tables(run);
  run.areas.close_all();
  for (const char* file : {"de.dbf", "id.dbf", "wc.dbf"}) {
    EXPECT_TRUE(test::read_raw_rows(run.services, file).empty()) << file;
  }
  EXPECT_TRUE(errors.raised.empty());
}

}  // namespace
}  // namespace zolm
