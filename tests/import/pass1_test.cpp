/*
 * Tests pass 1, build_article_table, which reads the lines import_lines stored from "data2.txt"
 * and writes one core.dbf record per article, keyed n1, n2 and on, with the one-line tag fields
 * padded or cut to their widths. articles_of runs both steps on fresh tables and returns core's
 * rows. The tests cover which lines start articles, which tags are read, blank records for empty
 * articles, counts too wide for their fields and the emptying of core's memo file.
 */
#include "import/pass1.h"

#include <gtest/gtest.h>

#include "import/line_import.h"
#include "import_fixture.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

// Runs the line import over these lines of "data2.txt" and then pass 1.
std::vector<test::Row> articles_of(test::TestServices& h, const std::string& data2) {
  test::create_import_tables(h.services);
  test::write_file("data2.txt", data2);
  {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    areas.close_all();
    build_article_table(areas);
    // Pass 1 ends with DATA selected in area 1 and CORE open in area 2.
    EXPECT_EQ(areas.current_number(), 1);
    EXPECT_EQ(areas.area(1).alias(), "DATA");
    EXPECT_EQ(areas.area(2).alias(), "CORE");
    areas.close_all();
  }
  return test::read_rows(h.services, "core.dbf");
}

const char* const kOneArticle =
    "FN Export\r\n"
    "VR 1.0\r\n"
    "TC 99\r\n"  // before the first article: never read
    "PT J\r\n"
    "AU Smith, J\r\n"
    "TC 12     \r\n"
    "LA English\r\n"
    "LA German\r\n"  // the last line of a tag wins
    "DT Article\r\n"
    "SN 1234-5678\r\n"
    "PU SPRINGER\r\n"
    "BP 101\r\n"
    "EP 120\r\n"
    "PG 20\r\n"
    "J9 A JOURNAL ABBREVIATION LONGER THAN FORTY CHARS\r\n"
    "PY 2020\r\n"
    "PD JAN\r\n"
    "VL 55\r\n"
    "IS 3\r\n"
    "UT WOS:000123456700001\r\n"
    "RP Smith, J (corresponding author), Univ Somewhere|||\r\n"
    "   , Dept Physics\r\n"  // continuation: passed over
    "DE alpha; beta\r\n"
    "NR   34  \r\n"
    "py 1999\r\n"  // lower case: not a tag of pass 1
    "PYX1998\r\n"  // different third character
    "ER\r\n"
    "\r\n";

TEST(Pass1, WritesTheOneLineFieldsOfAnArticle) {
  test::TempDir dir;
  test::TestServices h;
  const auto rows = articles_of(h, kOneArticle);
  ASSERT_EQ(rows.size(), 1u);
  const test::Row& r = rows[0];
  // NR holds the article key; the export's NR count goes to NREF, read as 34 despite its blanks.
  EXPECT_EQ(r["NR"].text, pad("n1", 8));
  EXPECT_EQ(r["LA"].text, pad("German", 10));
  EXPECT_EQ(r["DT"].text, pad("Article", 50));
  EXPECT_EQ(r["SN"].text, pad("1234-5678", 15));
  EXPECT_EQ(r["PU"].text, pad("SPRINGER", 50));
  EXPECT_EQ(r["TC"].as_double(), 12);
  EXPECT_EQ(r["BP"].text, pad("101", 10));
  EXPECT_EQ(r["EP"].text, pad("120", 10));
  // PG shows a field 3 wide, and J9 below is cut to its 40 characters.
  EXPECT_EQ(r["PG"].text, "20 ");
  EXPECT_EQ(r["J9"].text, "A JOURNAL ABBREVIATION LONGER THAN FORTY");
  EXPECT_EQ(r["PY"].text, pad("2020", 10));
  EXPECT_EQ(r["PD"].text, pad("JAN", 10));
  EXPECT_EQ(r["VL"].text, pad("55", 10));
  EXPECT_EQ(r["IS"].text, pad("3", 5));
  EXPECT_EQ(r["UT"].text, pad("WOS:000123456700001", 30));
  // RP keeps its marker, and its continuation line is not added.
  EXPECT_EQ(r["RP"].text, pad("Smith, J (corresponding author), Univ Somewhere|||", 254));
  EXPECT_EQ(r["DE"].text, pad("alpha; beta", 254));
  EXPECT_EQ(r["NREF"].as_double(), 34);
  // Fields pass 1 does not write stay all blanks.
  for (const char* untouched : {"TI", "SO", "WC", "SC", "ID", "FU", "FX", "PMID"}) {
    EXPECT_EQ(r[untouched].text, std::string(r[untouched].text.size(), ' ')) << untouched;
  }
  EXPECT_TRUE(h.errors.raised.empty());
}

TEST(Pass1, KeysFollowTheArticleStartLinesAndAdjacentStartsGiveBlankRecords) {
  test::TempDir dir;
  test::TestServices h;
  const auto rows = articles_of(h,
                                "PT J\r\n"
                                "PY 2001\r\n"
                                "ER\r\n"
                                "PT J\r\n"  // directly followed by the next article
                                "PT B\r\n"
                                "AU x\r\n"
                                "PY 2003\r\n"
                                "ER\r\n"
                                "PT J\r\n");  // the last line: no record
  // Four article starts give three records: the article closed at once by the next start still
  // gets n2 with blank text and zero counts, and a start on the very last line makes none.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["NR"].text, pad("n1", 8));
  EXPECT_EQ(rows[0]["PY"].text, pad("2001", 10));
  EXPECT_EQ(rows[1]["NR"].text, pad("n2", 8));
  EXPECT_EQ(rows[1]["PY"].text, pad("", 10));
  EXPECT_EQ(rows[1]["LA"].text, pad("", 10));
  EXPECT_EQ(rows[1]["TC"].as_double(), 0);
  EXPECT_EQ(rows[1]["NREF"].as_double(), 0);
  EXPECT_EQ(rows[2]["NR"].text, pad("n3", 8));
  EXPECT_EQ(rows[2]["PY"].text, pad("2003", 10));
}

TEST(Pass1, FirstArticleIsTheFirstTagHoldingPTAtItsFirstOrSecondPosition) {
  test::TempDir dir;
  test::TestServices h;
  const auto rows = articles_of(h,
                                "PY 1990\r\n"
                                "xPT\r\n"  // counts as the first article start line
                                "PY 2001\r\n"
                                "PT J\r\n"
                                "PY 2002\r\n");
  // "PY 1990" before the first start is not read; the "xPT" line starts the first article, so "PT
  // J" starts the second, keyed n2.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["PY"].text, pad("2001", 10));
  EXPECT_EQ(rows[1]["PY"].text, pad("2002", 10));
  EXPECT_EQ(rows[1]["NR"].text, pad("n2", 8));
}

TEST(Pass1, NoArticleLeavesCoreEmpty) {
  struct Case {
    const char* name;
    const char* data2;
  };
  const Case cases[] = {
      {"no tag holds PT", "FN Export\r\nAU x\r\nPY 2001\r\nER\r\n"},
      {"the only article start is the last line", "FN Export\r\nPT J\r\n"},
      {"empty export", ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    test::create_import_tables(h.services);
    {
      // core gets a record first, so the empty result shows pass 1 clears core even when it finds
      // no article.
      auto core = store::TableFile::open(h.services, "core.dbf");
      core->append_blank();
      core->write_field(1, Value::of_text("n9"));
    }
    test::write_file("data2.txt", c.data2);
    {
      store::WorkAreas areas(h.services);
      import_lines(areas);
      areas.close_all();
      build_article_table(areas);
      areas.close_all();
    }
    EXPECT_TRUE(test::read_rows(h.services, "core.dbf").empty()) << c.name;
  }
}

TEST(Pass1, CountsThatDoNotFitRaiseDataWidthErrorsAndDefaultKeepsAsterisks) {
  test::TempDir dir;
  test::TestServices h;
    const auto rows = articles_of(h,
                                "PT J\r\n"
                                "TC 1234567\r\n"
                                "NR 123456\r\n"
                                "PY 2001\r\n");
  ASSERT_EQ(rows.size(), 1u);
  // TC needs 7 digits and NREF 6, one more than each field holds, so each raises a data width
  // error, TC first.
  ASSERT_EQ(h.errors.raised.size(), 2u);
  for (const ErrorRecord& e : h.errors.raised) {
    EXPECT_EQ(e.subsystem, "DBFNTX");
    EXPECT_EQ(e.subcode, 1021);
    EXPECT_EQ(e.generic_code, 34);
    EXPECT_FALSE(e.can_retry);
    EXPECT_TRUE(e.can_default);
  }
  EXPECT_EQ(h.errors.raised[0].operation, "TC");
  EXPECT_EQ(h.errors.raised[1].operation, "NREF");
  EXPECT_EQ(rows[0]["PY"].text, pad("2001", 10));  // the pass went on

  auto core = store::TableFile::open(h.services, "core.dbf");
  core->go_to(1);
  const std::string raw(core->raw_record());
  auto field_bytes = [&](const char* name) {
    const store::Field& f = core->fields()[core->field_number(name) - 1];
    return raw.substr(f.offset, f.width);
  };
  // The raw record shows each field filled with asterisks to its width, 6 for TC and 5 for NREF,
  // while the key next to them is written as usual.
  EXPECT_EQ(field_bytes("TC"), "******");
  EXPECT_EQ(field_bytes("NREF"), "*****");
  EXPECT_EQ(field_bytes("NR"), pad("n1", 8));
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

TEST(Pass1, EmptiesTheMemoFileOfCore) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
  const std::string fresh = test::read_file("core.dbt");
  {
    auto core = store::TableFile::open(h.services, "core.dbf");
    core->append_blank();
    // A 3000-byte memo makes "core.dbt" grow, so the later comparison shows pass 1 cut it back to
    // the fresh file.
    core->write_field(core->field_number("AB"), Value::of_text(std::string(3000, 'a')));
  }
  ASSERT_GT(test::read_file("core.dbt").size(), fresh.size());
  test::write_file("data2.txt", "PT J\r\nPY 2001\r\n");
  {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    areas.close_all();
    build_article_table(areas);
    areas.close_all();
  }
  EXPECT_EQ(test::read_file("core.dbt"), fresh);
  const auto rows = test::read_rows(h.services, "core.dbf");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["AB"].text, "");
  EXPECT_TRUE(h.errors.raised.empty());
}

}  // namespace
}  // namespace zolm
