#include "import/row_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"
#include "store/table_file.h"
#include "store/work_areas.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;
using test::pad_left;

// Rows composed in their bytes are stored as the fields' own writes store
// them: a text cut at the width as a write cuts it, or before a UTF-8
// character it would split as write_text cuts it; a number right-aligned;
// a field not put stays blank.
TEST(RowBytes, RowsHoldWhatTheFieldWritesWouldHold) {
  test::TempDir dir;
  test::TestServices ts;
  ASSERT_NE(store::TableFile::create(ts.services, "rows", {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}, {"N", 'N', 4, 0}}),
            nullptr);
  {
    store::WorkAreas areas(ts.services);
    ASSERT_TRUE(areas.use("rows"));
    RowField a("A");
    RowField b("B");
    RowField n("N");
    RowField* const fields[] = {&a, &b, &n};
    for (RowField* field : fields) field->find(areas.current().table());
    std::string scratch;
    char* row = start_row(areas, scratch);
    a.put_text(row, "xyz\xC3\xA9");      // plain cut: the first byte of the character stays
    b.put_text_cut(row, "xyz\xC3\xA9");  // cut before the character
    n.put(row, Value::of_whole(42));
    finish_row(areas, fields);
    row = start_row(areas, scratch);
    b.put_text(row, "ab");
    finish_row(areas, fields);
  }
  EXPECT_TRUE(ts.errors.raised.empty());
  const auto rows = test::read_raw_rows(ts.services, "rows.dbf");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("A"), "xyz\xC3");
  EXPECT_EQ(rows[0].at("B"), "xyz ");
  EXPECT_EQ(rows[0].at("N"), pad_left("42", 4));
  EXPECT_EQ(rows[1].at("A"), pad("", 4));
  EXPECT_EQ(rows[1].at("B"), pad("ab", 4));
  EXPECT_EQ(rows[1].at("N"), pad("", 4));
}

// What the row cannot take is written by the field's own write after the
// row: a number too wide raises the data width error (its default keeps
// the asterisks), a text into a numeric field the data type error, a
// field the table lacks the unknown name; the other fields are in the row.
TEST(RowBytes, WhatTheRowCannotTakeRaisesTheErrorOfItsWrite) {
  test::TempDir dir;
  test::TestServices ts;
  ASSERT_NE(store::TableFile::create(ts.services, "rows", {{"A", 'C', 4, 0}, {"N", 'N', 2, 0}, {"M", 'N', 2, 0}}),
            nullptr);
  {
    store::WorkAreas areas(ts.services);
    ASSERT_TRUE(areas.use("rows"));
    RowField a("A");
    RowField n("N");
    RowField m("M");
    RowField missing("Z");
    RowField* const fields[] = {&a, &n, &m, &missing};
    for (RowField* field : fields) field->find(areas.current().table());
    std::string scratch;
    char* row = start_row(areas, scratch);
    a.put_text(row, "ab");
    n.put(row, Value::of_whole(123));
    m.put_text(row, "7");
    missing.put_text(row, "q");
    ts.errors.script({test::Answer::Default, test::Answer::Default, test::Answer::Quit});
    EXPECT_THROW(finish_row(areas, fields), RunStop);
    areas.close_all();
  }
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1021", "DBFNTX/1020", "BASE/1003"}));
  EXPECT_EQ(ts.errors.raised[2].operation, "Z");
  const auto rows = test::read_raw_rows(ts.services, "rows.dbf");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("A"), pad("ab", 4));
  EXPECT_EQ(rows[0].at("N"), "**");
  EXPECT_EQ(rows[0].at("M"), "  ");
}

}  // namespace
}  // namespace zolm
