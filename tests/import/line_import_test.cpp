#include "import/line_import.h"

#include <gtest/gtest.h>

#include "import_fixture.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

TEST(LineImport, SplitsEveryLineIntoTagAndText) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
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
