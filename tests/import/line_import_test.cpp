/*
 * Tests import_lines, which empties data.dbf and appends one record per CR LF line of data2.txt.
 * It splits each line into a three-character tag in FIELDN and the rest in DATA, leaving area 1
 * current at its first record. The parameterised test builds a reference with general operations,
 * namely an SDF import and then two evaluate passes through fields by name. It compares both
 * resulting files byte for byte over several table layouts. Other tests check the field values and
 * the emptying, a table without FIELDN raising BASE/1003, and a missing data2.txt raising
 * SDF/1001.
 */
#include "import/line_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"
#include "runtime/names.h"
#include "store/sdf_import.h"
#include "store/table_ops.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

// Lines of every shape the split meets: shorter than a tag, exactly a tag,
// longer than the table's record, with bytes that are not text.
std::string awkward_lines() {
  // The last line "ER" has no CR LF, and "x\ry" holds a lone CR that does not end a line. The
  // explicit length keeps the NUL byte. The 300-character line overflows any layout, and the
  // 211-character one is one byte longer than the default DATA.
  return std::string("\xEF\xBB\xBF" "FN Export\r\n") + "PT J\r\n" + "\r\n" + "a\r\n" + "ab\r\n" + "abc\r\n" +
         "abcd\r\n" + "   continued\r\n" + "x\ry\r\n" + std::string("n\0ul\r\n", 6) + std::string(300, 'w') +
         "\r\n" + std::string(211, 'v') + "\r\n" + "ER";
}

// What the line import leaves when every tag is taken in one run over the
// table and every text shifted in a second, through the fields by name.
void import_in_two_runs(store::WorkAreas& areas) {
  // Area 1 is used because import_lines leaves area 1 current.
  areas.select(1);
  areas.use("data");
  store::import_sdf(areas, "data2.txt");
  areas.go_top();
  NamedField data("DATA");
  NamedField fieldn("FIELDN");
  // The tags must be taken before the second pass drops the first three characters. For example,
  // "PT J" gives FIELDN "PT " and then DATA "J".
  store::evaluate(areas, "MAIN", [&] { fieldn.write(areas, Value::of_text(std::string(data.text(areas).substr(0, 3)))); });
  store::evaluate(areas, "MAIN", [&] {
    const std::string_view text = data.text(areas);
    data.write(areas, Value::of_text(std::string(text.size() > 3 ? text.substr(3) : std::string_view())));
  });
  // The table returns to the top here because import_lines leaves it there, which the test checks
  // for both runs.
  areas.go_top();
}

struct LayoutCase {
  const char* name;
  std::vector<store::FieldSpec> fields;
};
// Test output names each case by its label rather than by the bytes of its field list.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LineImportLayout : public ::testing::TestWithParam<LayoutCase> {};

// Splitting each line as it is appended leaves the bytes of the two runs.
TEST_P(LineImportLayout, LeavesTheBytesOfTheTwoRuns) {
  test::TempDir dir;
  test::TestServices h;
  test::write_file("data2.txt", awkward_lines());
  std::string files[2];
  // Run 0 builds the reference and run 1 runs import_lines. Each run starts by creating data.dbf
  // anew.
  for (int way = 0; way < 2; ++way) {
    store::TableFile::create(h.services, "data.dbf", GetParam().fields);
    {
      store::WorkAreas areas(h.services);
      if (way == 0) {
        import_in_two_runs(areas);
      } else {
        import_lines(areas);
      }
      EXPECT_EQ(areas.current_number(), 1);
      EXPECT_EQ(areas.record_number(), 1u);
      areas.close_all();
    }
    files[way] = test::read_file("data.dbf");
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_TRUE(h.errors.raised.empty());
}

// The layouts cover a DATA narrower than a tag, a FIELDN placed first and narrower than a tag, and
// a FIELDN wider than a tag after a number field.
INSTANTIATE_TEST_SUITE_P(
    Tables, LineImportLayout,
    ::testing::Values(LayoutCase{"line_table", test::data_fields()},
                      LayoutCase{"text_shorter_than_a_tag", {{"DATA", 'C', 2, 0}, {"FIELDN", 'C', 3, 0}}},
                      LayoutCase{"tag_field_first_and_narrow", {{"FIELDN", 'C', 1, 0}, {"DATA", 'C', 5, 0}}},
                      LayoutCase{"wide_tag_field_after_a_number",
                                 {{"DATA", 'C', 4, 0}, {"N", 'N', 3, 0}, {"FIELDN", 'C', 5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a character field `FIELDN` the tag cannot be written: the name is
// unknown, as in any expression.
TEST(LineImport, LineTableWithoutTagFieldRaisesTheUnknownName) {
  test::TempDir dir;
  test::TestServices h;
  // The table has DATA but no FIELDN. The scripted Quit makes that raise end the run with RunStop.
  store::TableFile::create(h.services, "data.dbf", {{"DATA", 'C', 10, 0}});
  test::write_file("data2.txt", "PT J\r\n");
  h.errors.script({test::Answer::Quit});
  {
    store::WorkAreas areas(h.services);
    EXPECT_THROW(import_lines(areas), RunStop);
  }
  ASSERT_EQ(h.errors.codes(), (std::vector<std::string>{"BASE/1003"}));
}

TEST(LineImport, SplitsEveryLineIntoTagAndText) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
  // After the three-character tag, 199 characters remain, which fit within DATA's 210.
  const std::string long_line = "AB " + std::string(199, 'x');  // 202 characters
  test::write_file("data2.txt",
                   "\xEF\xBB\xBF" "FN Export\r\n"
                   "PT J\r\n"
                   "AU Smith, J\r\n"
                   "   Doe, A\r\n"
                   "ER\r\n"
                   "\r\n"
                   "xy\r\n"
                   "py 1999\r\n" +
                       long_line + "\r\n");
  {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    EXPECT_EQ(areas.current_number(), 1);
    EXPECT_EQ(areas.record_number(), 1u);  // left at the top
    areas.close_all();
  }
  struct Expected {
    std::string tag;
    std::string text;
  };
  // The tag is always three characters, padded with blanks. "ER" becomes "ER ", an empty line
  // gives a blank tag and text, and case is kept as in "py ".
  const std::vector<Expected> expected = {
      {"\xEF\xBB\xBF", "FN Export"}, {"PT ", "J"},   {"AU ", "Smith, J"}, {"   ", "Doe, A"},
      {"ER ", ""},                   {"   ", ""},    {"xy ", ""},         {"py ", "1999"},
      {"AB ", std::string(199, 'x')},
  };
  const auto rows = test::read_rows(h.services, "data.dbf");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["FIELDN"].text, expected[i].tag) << i;
    EXPECT_EQ(rows[i]["DATA"].text, pad(expected[i].text, 210)) << i;
  }
  EXPECT_TRUE(h.errors.raised.empty());
}

TEST(LineImport, EmptiesTheLineTableFirst) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
  {
    auto data = store::TableFile::open(h.services, "data.dbf");
    // These three old records must be gone after the import, which leaves only the new line.
    for (int i = 0; i < 3; ++i) {
      data->append_blank();
      data->write_field(1, Value::of_text("old line"));
    }
  }
  test::write_file("data2.txt", "PT J\r\n");
  {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    areas.close_all();
  }
  const auto rows = test::read_rows(h.services, "data.dbf");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["FIELDN"].text, "PT ");
}

// No data2.txt is written here. With no answers scripted, the single SDF/1001 raise lets
// import_lines return and leaves data.dbf without records.
TEST(LineImport, MissingNormalisedFileRaisesTheImportOpenErrorAndDefaultLeavesDataEmpty) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
    {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    areas.close_all();
  }
  ASSERT_EQ(h.errors.raised.size(), 1u);
  EXPECT_EQ(h.errors.raised[0].subsystem, "SDF");
  EXPECT_EQ(h.errors.raised[0].subcode, 1001);
  EXPECT_EQ(h.errors.raised[0].file_name, "data2.txt");
  EXPECT_TRUE(test::read_rows(h.services, "data.dbf").empty());
}

}  // namespace
}  // namespace zolm
