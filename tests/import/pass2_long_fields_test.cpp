/*
 * Exercises pass 2 of the import, which runs after the line import and pass 1. For each article it
 * joins the long tagged fields of `core` over their continuation lines. It also writes one row per
 * author, full-name or e-mail line into `au`, `af` and `em`. The helper `pass2_of` builds fresh
 * tables, writes the export to data2.txt, runs the two earlier steps, then calls pass 2 by hand so
 * the work-area state it leaves can be checked, and reads the four tables back. Each case runs in
 * its own temporary directory with its own services.
 */
#include "import/pass2_long_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/error.h"
#include "core/text.h"
#include "import/line_import.h"
#include "import/pass1.h"
#include "import_fixture.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

// Rows of `core` and of the three people tables as read back after pass 2.
struct Tables {
  std::vector<test::Row> core, au, af, em;
};

// Line import, pass 1 and pass 2 over these lines of "data2.txt".
Tables pass2_of(test::TestServices& h, const std::string& data2) {
  test::create_import_tables(h.services, true);
  test::write_file("data2.txt", data2);
  // The line import and pass 1 run through `run_steps`; pass 2 is left out of that call and run
  // below inside a `WorkAreas` of its own.
  test::run_steps(h.services, import_lines, build_article_table);
  {
    store::WorkAreas areas(h.services);
    fill_long_fields_and_people(areas);
    // Pass 2 must finish with area 4 selected, aliased AF, with an order set on it; the `au.ntx`
    // test further down shows that order is `au` over the full names.
    EXPECT_EQ(areas.current_number(), 4);
    EXPECT_EQ(areas.area(4).alias(), "AF");
    EXPECT_NE(areas.area(4).controlling_order(), nullptr);
    // Every area is closed before the tables are read back by file name.
    areas.close_all();
  }
  return {test::read_rows(h.services, "core.dbf"), test::read_rows(h.services, "au.dbf"),
          test::read_rows(h.services, "af.dbf"), test::read_rows(h.services, "em.dbf")};
}

TEST(Pass2, JoinsTheLongFieldsOverTheirContinuationLines) {
  struct Case {
    const char* name;
    std::string lines;  // of one article, between "PT J" and "ER"
    const char* field;
    std::string expected;
  };
  // Worked widths: the source is cut to 154 characters, so 150 x's, the joining blank and three
  // y's remain (150 + 1 + 3). Keywords Plus and the reprint address are cut to 254, so 200 + 1 +
  // 53.
  const Case cases[] = {
      {"two-line title", "TI A\r\n   B\r\n", "TI", "A B"},
      {"a second occurrence starts afresh and replaces the first", "TI A\r\n   B\r\nPY 2001\r\nTI C\r\n",
       "TI", "C"},
      {"an empty continuation line leaves no trace", "TI A\r\n   \r\n   B\r\n", "TI", "A B"},
      {"categories", "WC Physics, Applied;\r\n   Optics\r\n", "WC", "Physics, Applied; Optics"},
      {"funding", "FU Agency A\r\n   Agency B\r\n", "FU", "Agency A Agency B"},
      {"funding text", "FX We thank\r\n   everyone.\r\n", "FX", "We thank everyone."},
      {"source cut at 154", "SO " + std::string(150, 'x') + "\r\n   yyyyyyyyyy\r\n", "SO",
       std::string(150, 'x') + " yyy"},
      {"Keywords Plus cut at 254", "ID " + std::string(200, 'a') + "\r\n   " + std::string(100, 'b') + "\r\n",
       "ID", std::string(200, 'a') + " " + std::string(53, 'b')},
      {"author keywords joined as Keywords Plus are", "DE alpha; beta;\r\n   gamma; delta\r\n", "DE",
       "alpha; beta; gamma; delta"},
      {"author keywords of one line", "DE alpha\r\n", "DE", "alpha"},
      {"a tagged line with an empty text gives a blank field", "TI \r\n", "TI", ""},
      {"a continuation line after a tag not joined here is passed over", "CR Ref A\r\n   Ref B\r\nTI T\r\n",
       "TI", "T"},
      {"a line that is neither a tag of the pass nor a continuation ends the join",
       "TI A\r\nXX B\r\n   C\r\n", "TI", "A"},
      {"reprint address joined", "RP Lee, K (corresponding author), Univ A,\r\n   Seoul, South Korea.\r\n",
       "RP", "Lee, K (corresponding author), Univ A, Seoul, South Korea."},
      {"reprint address cut at 254", "RP " + std::string(200, 'r') + "\r\n   " + std::string(100, 's') + "\r\n",
       "RP", std::string(200, 'r') + " " + std::string(53, 's')},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    // Wrapping the lines in FN, PT J and ER gives exactly one article, hence exactly one `core`
    // row.
    const Tables t = pass2_of(h, "FN x\r\nPT J\r\n" + c.lines + "ER\r\n");
    ASSERT_EQ(t.core.size(), 1u) << c.name;
    const std::string& value = t.core[0][c.field].text;
    // Fixed-width text fields come back padded with blanks, so the expected text is padded to the
    // stored width; this also shows nothing follows the joined text.
    EXPECT_EQ(value, pad(c.expected, value.size())) << c.name;
    EXPECT_TRUE(h.errors.raised.empty()) << c.name;
  }
}

// Where the text joined so far ends in the normaliser's marker (trailing
// blanks cut), the next line's whole text takes the place of the three
// characters; each case beside the one blank of a join without the marker.
TEST(Pass2, AMarkerEndingTheJoinedTextGivesWayToTheNextLine) {
  struct Case {
    const char* name;
    std::string lines;  // of one article, between "PT J" and "ER"
    const char* field;
    std::string expected;
  };
  // Worked widths: at 254, the 200 a's are followed by 54 b's because the marker leaves no blank;
  // at 154, 150 x's plus four y's. The abstract's expected value is 218 characters: the eight of
  // the first piece plus the last line's text padded to 210.
  const Case cases[] = {
      {"a piece broken mid-word", "TI Some wor|||\r\n   ds here\r\n", "TI", "Some words here"},
      {"a real continuation line: one blank", "TI Some words\r\n   here\r\n", "TI", "Some words here"},
      {"a piece ending in a blank keeps it", "TI Some |||\r\n   words\r\n", "TI", "Some words"},
      {"a continuation piece beginning with a blank keeps it", "TI Some|||\r\n    words\r\n", "TI",
       "Some words"},
      {"blanks after the marker are cut first", "TI Some wor|||   \r\n   ds\r\n", "TI", "Some words"},
      {"a marker inside the text is no marker", "TI a|||b\r\n   c\r\n", "TI", "a|||b c"},
      {"three pieces", "TI aaa|||\r\n   bbb|||\r\n   ccc\r\n", "TI", "aaabbbccc"},
      {"an empty continuation line takes the marker's place; the next line is the export's own",
       "TI Some words|||\r\n   \r\n   here\r\n", "TI", "Some words here"},
      {"an empty continuation line without a marker", "TI Some words\r\n   \r\n   here\r\n", "TI",
       "Some words here"},
      {"no continuation line after the marker: it stays", "TI Some wor|||\r\nPY 2001\r\n", "TI",
       "Some wor|||"},
      {"a second occurrence joins afresh", "TI a|||\r\n   b\r\nPY 2001\r\nTI c|||\r\n   d\r\n", "TI",
       "cd"},
      {"cut at 254 after the join", "ID " + std::string(200, 'a') + "|||\r\n   " + std::string(100, 'b') + "\r\n",
       "ID", std::string(200, 'a') + std::string(54, 'b')},
      {"source cut at 154", "SO " + std::string(150, 'x') + "|||\r\n   yyyyyyyyyy\r\n", "SO",
       std::string(150, 'x') + "yyyy"},
      {"author keywords", "DE alpha; be|||\r\n   ta; gamma\r\n", "DE", "alpha; beta; gamma"},
      {"categories", "WC Physics, Ap|||\r\n   plied\r\n", "WC", "Physics, Applied"},
      {"reprint address", "RP Lee, K (corresponding author), Univ A, Seo|||\r\n   ul, South Korea.\r\n", "RP",
       "Lee, K (corresponding author), Univ A, Seoul, South Korea."},
      {"research areas", "SC Part one|||\r\n   two\r\n", "SC", "Part onetwo"},
      {"funding", "FU Agen|||\r\n   cy A\r\n", "FU", "Agency A"},
      {"funding text", "FX We th|||\r\n   ank.\r\n", "FX", "We thank."},
      {"abstract, the last line's blanks kept", "AB First wo|||\r\n   rds\r\n", "AB", pad("First words", 218)},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    const Tables t = pass2_of(h, "FN x\r\nPT J\r\n" + c.lines + "ER\r\n");
    ASSERT_EQ(t.core.size(), 1u) << c.name;
    const std::string& value = t.core[0][c.field].text;
    // The abstract lives in the memo file and has no fixed width, so it is compared exactly as
    // stored, last line's blanks included; every other field is padded to its width.
    EXPECT_EQ(value, std::string(c.field) == "AB" ? c.expected : pad(c.expected, value.size())) << c.name;
    EXPECT_TRUE(h.errors.raised.empty()) << c.name;
  }
}

// A marker on the last line of the line table has nothing to give way to.
TEST(Pass2, AMarkerOnTheLastLineStays) {
  test::TempDir dir;
  test::TestServices h;
  // No line end and no ER: the marker line is the last line of the line table, and TI is 254 wide.
  const Tables t = pass2_of(h, "PT J\r\nTI Some wor|||");
  ASSERT_EQ(t.core.size(), 1u);
  EXPECT_EQ(t.core[0]["TI"].text, pad("Some wor|||", 254));
}

TEST(Pass2, JoinsIntoTheRecordOfEachArticle) {
  test::TempDir dir;
  test::TestServices h;
  // The TI line before the first PT J belongs to no article and is dropped; the second article has
  // no title, so its field stays blank.
  const Tables t = pass2_of(h,
                            "FN x\r\n"
                            "TI before the first article\r\n"
                            "PT J\r\nTI First\r\n   title\r\nER\r\n"
                            "PT J\r\nER\r\n"
                            "PT J\r\nTI Third\r\nER\r\n");
  ASSERT_EQ(t.core.size(), 3u);
  EXPECT_EQ(t.core[0]["TI"].text, pad("First title", 254));
  EXPECT_EQ(t.core[1]["TI"].text, pad("", 254));
  EXPECT_EQ(t.core[2]["TI"].text, pad("Third", 254));
  // Article keys are "n" followed by the article's number, stored in an eight-wide NR field.
  EXPECT_EQ(t.core[2]["NR"].text, pad("n3", 8));
}

// The memo file after pass 2: pass 1 left it with its header only, and each
// abstract is stored once, when its join ends (at the next tagged line or at
// the end of the line table), into its own article's record.
TEST(Pass2, StoresEachAbstractOnceWhenItsJoinEnds) {
  test::TempDir dir;
  test::TestServices h;
  const std::string x(150, 'x');  // the first abstract takes two blocks
  const Tables t = pass2_of(h,
                            "PT J\r\nAB First line\r\n   " + x + "\r\n   " + x + "\r\n   " + x +
                                "\r\nER\r\n"
                                "PT J\r\nTI no abstract\r\n"
                                "PT J\r\nAB Last|||\r\n   one");
  // Worked lengths: the first abstract is 11 + 150 + 1 + 150 + 1 + 210 = 523 characters, more than
  // one 512-byte block, so it takes blocks 1 and 2. The third article has no ER and ends at the
  // end of the table; its abstract is 4 + 210 = 214 characters and starts at block 3, offset 1536.
  const std::string first = "First line " + x + " " + x + " " + pad(x, 210);
  const std::string last = "Last" + pad("one", 210);
  ASSERT_EQ(t.core.size(), 3u);
  EXPECT_EQ(t.core[0]["AB"].text, first);
  EXPECT_EQ(t.core[1]["AB"].text, "");
  EXPECT_EQ(t.core[2]["AB"].text, last);

  // The header bytes occupy block 0, zero-filled up to 512.
  std::string expected = test::hex("04000000 00020000") + "Tavrosk" + std::string(1, '\0');
  expected.resize(512, '\0');
  // Each stored text is followed by two 0x1A bytes; the first is zero-filled up to the start of
  // block 3.
  expected += first + "\x1a\x1a";  // blocks 1 and 2
  expected.resize(1536, '\0');
  expected += last + "\x1a\x1a";  // block 3
  EXPECT_EQ(test::read_file("core.dbt"), expected);

  // The block numbers in the records: 1, none, 3.
  const auto raw = test::read_raw_rows(h.services, "core.dbf");
  ASSERT_EQ(raw.size(), 3u);
  // The record's AB field holds the abstract's first block number right-aligned in ten characters,
  // or ten blanks when the article has none.
  EXPECT_EQ(raw[0].at("AB"), "         1");
  EXPECT_EQ(raw[1].at("AB"), std::string(10, ' '));
  EXPECT_EQ(raw[2].at("AB"), "         3");
}

TEST(Pass2, AnEmptyAbstractLineStoresItsBlanks) {
  test::TempDir dir;
  test::TestServices h;
  const Tables t = pass2_of(h, "PT J\r\nAB \r\nER\r\n");
  ASSERT_EQ(t.core.size(), 1u);
  EXPECT_EQ(t.core[0]["AB"].text, std::string(210, ' '));
  // An empty abstract line still stores 210 blanks, so after the 512-byte header the memo file
  // holds 210 bytes plus the two 0x1A bytes.
  EXPECT_EQ(test::read_file("core.dbt").size(), 512u + 212u);
}

using Person = std::tuple<std::string, std::string, double>;  // NR, AU, AUNR

// Turns rows into (NR, AU, AUNR) tuples with trailing blanks trimmed so cases need no padding;
// `af` and `em` rows are read through the same AU column name.
std::vector<Person> people(const std::vector<test::Row>& rows) {
  std::vector<Person> out;
  for (const test::Row& r : rows) {
    out.emplace_back(std::string(trim_right(r["NR"].text)), std::string(trim_right(r["AU"].text)),
                     r["AUNR"].as_double());
  }
  return out;
}

TEST(Pass2, WritesOnePeopleRowPerPhysicalLine) {
  struct Case {
    const char* name;
    std::string lines;  // of the first article
    std::vector<Person> au, af, em;
  };
  // Ninety characters, ten more than the 80-wide name field, so the first piece is cut.
  const std::string long_name(90, 'L');
  // Each physical line gives a row even when empty, and AUNR counts lines from 1 within one
  // occurrence of a tag. A marker-broken line is not joined here: each piece becomes its own row.
  const Case cases[] = {
      {"three author lines",
       "AU Smith, J\r\n   Doe, A\r\n   Roe, B\r\n",
       {{"n1", "Smith, J", 1}, {"n1", "Doe, A", 2}, {"n1", "Roe, B", 3}},
       {},
       {}},
      {"an empty continuation line gives a blank name with its own number",
       "AU Smith, J\r\n   \r\n   Roe, B\r\n",
       {{"n1", "Smith, J", 1}, {"n1", "", 2}, {"n1", "Roe, B", 3}},
       {},
       {}},
      {"a second occurrence of a tag starts at 1 again",
       "AF Author, Anna\r\nPY 2001\r\nAF Writer, Bob\r\n   Other, Ann\r\n",
       {},
       {{"n1", "Author, Anna", 1}, {"n1", "Writer, Bob", 1}, {"n1", "Other, Ann", 2}},
       {}},
      {"an e-mail line is never split at the semicolon",
       "EM a@x.org; b@y.org\r\n",
       {},
       {},
       {{"n1", "a@x.org; b@y.org", 1}}},
      {"a broken line gives a row per piece, cut at 80 characters",
       "AF " + long_name + "|||\r\n   rest\r\n",
       {},
       {{"n1", long_name.substr(0, 80), 1}, {"n1", "rest", 2}},
       {}},
      {"a continuation line of a joined field is no person",
       "TI A\r\n   B\r\nAU Smith, J\r\n",
       {{"n1", "Smith, J", 1}},
       {},
       {}},
      {"the tags of all three tables in one article",
       "AU Smith, J\r\nAF Smith, John\r\nEM js@x.org\r\n",
       {{"n1", "Smith, J", 1}},
       {{"n1", "Smith, John", 1}},
       {{"n1", "js@x.org", 1}}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    // A second article with one author follows every case, showing that numbering restarts at 1
    // and the key moves to n2.
    const Tables t = pass2_of(h, "PT J\r\n" + c.lines + "ER\r\nPT J\r\nAU Next, N\r\nER\r\n");
    std::vector<Person> au = c.au;
    au.emplace_back("n2", "Next, N", 1);
    EXPECT_EQ(people(t.au), au) << c.name;
    EXPECT_EQ(people(t.af), c.af) << c.name;
    EXPECT_EQ(people(t.em), c.em) << c.name;
    EXPECT_TRUE(h.errors.raised.empty()) << c.name;
  }
}

TEST(Pass2, WithoutArticlesWritesNothing) {
  test::TempDir dir;
  test::TestServices h;
  const Tables t = pass2_of(h, "FN x\r\nAU Smith, J\r\nAF Smith, John\r\nTI A title\r\nER\r\n");
  EXPECT_TRUE(t.core.empty());
  EXPECT_TRUE(t.au.empty());
  EXPECT_TRUE(t.af.empty());
  EXPECT_TRUE(t.em.empty());
}

TEST(Pass2, EmptiesThePeopleTablesFirst) {
  test::TempDir dir;
  test::TestServices h;
  // The stale row is written before any step runs; pass 2 must remove it rather than append after
  // it.
  test::create_import_tables(h.services, true);
  {
    auto au = store::TableFile::open(h.services, "au.dbf");
    au->append_blank();
    au->write_field(2, Value::of_text("Old, row"));
  }
  // No ER line: the article ends at the end of the line table.
  test::write_file("data2.txt", "PT J\r\nAU New, N\r\n");
  test::run_steps(h.services, import_lines, build_article_table, fill_long_fields_and_people);
  EXPECT_EQ(people(test::read_rows(h.services, "au.dbf")), (std::vector<Person>{{"n1", "New, N", 1}}));
}

// The order `au` over `af`: its header names the key "au" of width 80, and its
// one leaf holds the full names in byte order.
TEST(Pass2, EndsWithTheOrderAuOverTheFullNames) {
  test::TempDir dir;
  test::TestServices h;
  pass2_of(h, "PT J\r\nAF Writer, Bob\r\n   Author, Anna\r\nER\r\n");
  // The file is two 1024-byte pages, the header and one root leaf. In the leaf, the word at 1024
  // counts keys and the words from 1026 give each entry's offset within the page. An entry holds
  // its record number at +4 and its key at +8. Writer, Bob is record 1 and Author, Anna record 2,
  // so byte order lists record 2 first.
  const std::string ntx = test::read_file("au.ntx");
  ASSERT_EQ(ntx.size(), 2048u);
  EXPECT_EQ(test::le32_at(ntx, 4), 1024u);  // root
  EXPECT_EQ(test::le16_at(ntx, 14), 80);    // key width
  EXPECT_EQ(ntx.substr(22, 3), std::string("au\0", 3));
  EXPECT_EQ(test::le16_at(ntx, 1024), 2);  // keys in the root leaf
  const std::size_t first = 1024 + test::le16_at(ntx, 1026);
  const std::size_t second = 1024 + test::le16_at(ntx, 1028);
  EXPECT_EQ(test::le32_at(ntx, first + 4), 2u);
  EXPECT_EQ(ntx.substr(first + 8, 80), pad("Author, Anna", 80));
  EXPECT_EQ(test::le32_at(ntx, second + 4), 1u);
  EXPECT_EQ(ntx.substr(second + 8, 80), pad("Writer, Bob", 80));
}


// An author list of more than 9999 lines: the 10000th row's number does not
// fit AUNR; Default keeps the asterisks and the pass goes on with the next
// line, which still gets its row and the article's key.
TEST(Pass2, AnAuthorNumberThatDoesNotFitRaisesTheDataWidthError) {
  test::TempDir dir;
  test::TestServices h;
  // A0 on the tagged line plus A1 to A10000 on continuation lines give 10001 rows, numbered 1 to
  // 10001.
  std::string data2 = "PT J\r\nAU A0\r\n";
  for (int k = 1; k <= 10000; ++k) data2 += "   A" + std::to_string(k) + "\r\n";
  data2 += "ER\r\n";
  const Tables t = pass2_of(h, data2);
  ASSERT_EQ(t.au.size(), 10001u);
  // Only the rows numbered 10000 and 10001 overflow the four-character AUNR, hence exactly two
  // errors, each defaultable and not retryable.
  ASSERT_EQ(h.errors.raised.size(), 2u);
  for (const ErrorRecord& e : h.errors.raised) {
    EXPECT_EQ(e.subsystem, "DBFNTX");
    EXPECT_EQ(e.subcode, 1021);
    EXPECT_EQ(e.operation, "AUNR");
    EXPECT_FALSE(e.can_retry);
    EXPECT_TRUE(e.can_default);
  }
  // Index 9998 is the 9999th row, the last whose number fits.
  EXPECT_EQ(t.au[9998]["AUNR"].as_double(), 9999);
  EXPECT_EQ(t.au[10000]["AU"].text, pad("A10000", 80));
  EXPECT_EQ(t.au[10000]["NR"].text, pad("n1", 8));

  auto au = store::TableFile::open(h.services, "au.dbf");
  // Records 10000 and 10001 keep four asterisks in their raw AUNR bytes.
  for (std::uint32_t r : {10000u, 10001u}) {
    au->go_to(r);
    const store::Field& f = au->fields()[au->field_number("AUNR") - 1];
    EXPECT_EQ(std::string(au->raw_record()).substr(f.offset, f.width), "****") << r;
  }
}

}  // namespace
}  // namespace zolm
