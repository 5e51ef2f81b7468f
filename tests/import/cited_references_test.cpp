/*
 * Tests of write_cited_references, which walks the tagged lines in `data` from the first "PT "
 * line and writes one `cr` row per reference found under a "CR " tag and its untagged continuation
 * lines. Each row gets the article key taken in order from `core`. It also gets the reference
 * text, journal, DOI, author and year derived from that text. The fixture's walk() builds the
 * tables, runs the step and reads back the raw field bytes; expect_rows compares them padded to
 * each field's width, and expect_cases runs tables of cases, each in a folder of its own. Errors
 * go to a ScriptedErrors, so tests check the codes raised and choose the answers.
 */
#include "import/cited_references.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "import/generate.h"
#include "import_fixture.h"
#include "runtime/run_context.h"
#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;
using test::pad_left;
using test::TaggedLine;

// A cited-reference row as the test expects it; RPY as its digits, "" for blank.
struct CrRow {
  // The article key; compared padded to the 8 bytes of NR.
  std::string nr;
  // The reference text as stored: joined pieces, without the ", DOI ..." part, and cut to 90
  // characters.
  std::string cr;
  // Compared against the 40-byte JOURNALCR; "PATENT" where the journal element reads as a number.
  std::string journal;
  // The DOI with its "DOI" label kept, as in "DOI 10.1/x".
  std::string doi;
  // The text before the first comma: for a year-first reference such as "2001, SCIENCE" this is
  // "2001" and the year stays blank.
  std::string rau;
  // Compared right-aligned in five bytes, so "1998" is stored as " 1998" and "" as five blanks.
  std::string rpy;
};

// The lines of `data` for two articles n1 and n2, and the rows they give.
struct WalkCase {
  const char* name;
  // Each line is a three-character tag and its text; "   " marks a continuation line.
  std::vector<TaggedLine> lines;
  // In the order the step must append them.
  std::vector<CrRow> rows;
};

class CitedReferences : public ::testing::Test {
 protected:
  // Raised errors are recorded and answered from the script; `errors` is declared before `run`, so
  // it outlives it.
  CitedReferences() { run.errors = &errors; }

  // The working tables made empty, the lines in `data`, one `core` record per
  // key, then the step.
  std::vector<std::map<std::string, std::string>> walk(const std::vector<TaggedLine>& lines,
                                                       int articles) {
    GENERATE(run);
    test::append_lines(run.services, lines);
    std::vector<test::CoreRecord> core;
    // Keys n1, n2, ... follow the order of the article start lines: with 2 articles, references
    // after the second "PT " line get n2.
    for (int k = 1; k <= articles; ++k) core.push_back({{"NR", test::article_key(static_cast<std::size_t>(k))}});
    test::append_core(run.services, core);
    // The table is read back as stored bytes, so padding and alignment are checked too.
    write_cited_references(run);
    return test::read_raw_rows(run.services, "cr.dbf");
  }

  // Each expected row against the stored bytes of every field.
  void expect_rows(const std::vector<std::map<std::string, std::string>>& rows,
                   const std::vector<CrRow>& expected) {
    // ASSERT stops before at() would index rows that are missing.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + expected[i].cr);
      EXPECT_EQ(rows[i].at("NR"), pad(expected[i].nr, 8));
      EXPECT_EQ(rows[i].at("CR"), pad(expected[i].cr, 254));
      EXPECT_EQ(rows[i].at("JOURNALCR"), pad(expected[i].journal, 40));
      EXPECT_EQ(rows[i].at("DOI"), pad(expected[i].doi, 90));
      EXPECT_EQ(rows[i].at("RAU"), pad(expected[i].rau, 254));
      // RPY is numeric, so blanks sit on the left.
      EXPECT_EQ(rows[i].at("RPY"), pad_left(expected[i].rpy, 5));
    }
  }

  // Each case in a folder of its own; with after_start its lines follow a
  // "PT " line of article n1 (a "PT " line inside the case starts n2).
  template <std::size_t N>
  void expect_cases(const WalkCase (&cases)[N], bool after_start) {
    for (const WalkCase& c : cases) {
      SCOPED_TRACE(c.name);
      // A fresh folder per case, so one case's `cr` rows never reach the next.
      test::TempDir case_dir;
      std::vector<TaggedLine> lines;
      // walk() is always told of two articles, so a "PT " line inside a case maps its references
      // to n2.
      if (after_start) lines.push_back({"PT ", "J"});
      lines.insert(lines.end(), c.lines.begin(), c.lines.end());
      expect_rows(walk(lines, 2), c.rows);
    }
    // Checked once after all cases, since no case should raise anything.
    EXPECT_TRUE(errors.raised.empty());
  }

  // Declared first, so the working folder exists before `run` is built and is removed only after
  // it is gone.
  test::TempDir dir;
  test::ScriptedErrors errors;
  RunContext run;
};

TEST_F(CitedReferences, WorkedReferencesEachOnALineOfItsOwn) {
  const auto rows = walk(
      {
          {"PT ", "J"},
          {"CR ", "Smith J, 1998, NATURE, V391, P123, DOI 10.1038/nphys12"},
          {"   ", "Jones KL, 2003, P IEEE INT C ROB 2003, P45"},
          {"   ", "2001, SCIENCE, V291, P1"},
          {"   ", "Brown T, 1999, 5444864"},
          {"   ", "19TH CENT MUS, 1990, V14, P3"},
          {"   ", "WORLD HEALTH ORGANIZATION"},
          {"   ", "Lee S, 2010, J APPL PHYS, V108, DOI"},
          {"   ", "10.1063/1.3456789"},
          {"   ", "Kim H, 2005, PHYS REV|||"},
          {"   ", " B, V72, P1"},
          {"   ", "Wu Y, 2015, NANO LETT, V15, P1, DOI 10.1/a, DOI 10.1/b"},
          {"   ", "Chen X,2008, LANCET, V1"},
      },
      1);
  // Worked examples follow. "Chen X,2008" has no blank after the comma, so the four characters
  // read as the year are "008,", which gives 8. "PHYS REV|||" joined with " B" drops the marker
  // and gives "PHYS REV B". A trailing ", DOI" takes the next line as its value, giving "DOI
  // 10.1063/1.3456789".
  expect_rows(rows, {
                        {"n1", "Smith J, 1998, NATURE, V391, P123", "NATURE", "DOI 10.1038/nphys12",
                         "Smith J", "1998"},
                        {"n1", "Jones KL, 2003, P IEEE INT C ROB 2003, P45", "P IEEE INT C ROB", "",
                         "Jones KL", "2003"},
                        {"n1", "2001, SCIENCE, V291, P1", "SCIENCE", "", "2001", ""},
                        {"n1", "Brown T, 1999, 5444864", "PATENT", "", "Brown T", "1999"},
                        {"n1", "19TH CENT MUS, 1990, V14, P3", "PATENT", "", "19TH CENT MUS", "1990"},
                        {"n1", "WORLD HEALTH ORGANIZATION", "", "", "", ""},
                        {"n1", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI 10.1063/1.3456789",
                         "Lee S", "2010"},
                        {"n1", "Kim H, 2005, PHYS REV B, V72, P1", "PHYS REV B", "", "Kim H", "2005"},
                        {"n1", "Wu Y, 2015, NANO LETT, V15, P1", "NANO LETT", "DOI 10.1/a, DOI 10.1/b",
                         "Wu Y", "2015"},
                        {"n1", "Chen X,2008, LANCET, V1", "LANCET", "", "Chen X", "8"},
                    });
  // Well-formed references raise no error.
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(CitedReferences, WalkOverTwoArticles) {
  // Lines under AU, NR, ER and PT are not references; each "PT " line moves on to the next `core`
  // key.
  const auto rows = walk(
      {
          {"PT ", "J"},
          {"AU ", "Miller, A"},
          {"CR ", "Smith J, 1998, NATURE, V391, P123"},
          {"   ", "WORLD HEALTH ORGANIZATION"},
          {"NR ", "2"},
          {"ER ", ""},
          {"PT ", "J"},
          {"CR ", "Lee S, 2010, J APPL PHYS, V108, DOI"},
          {"   ", "10.1063/1.3456789"},
          {"   ", "Chen X,2008, LANCET, V1"},
          {"NR ", "2"},
      },
      2);
  expect_rows(rows, {
                        {"n1", "Smith J, 1998, NATURE, V391, P123", "NATURE", "", "Smith J", "1998"},
                        {"n1", "WORLD HEALTH ORGANIZATION", "", "", "", ""},
                        {"n2", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI 10.1063/1.3456789",
                         "Lee S", "2010"},
                        {"n2", "Chen X,2008, LANCET, V1", "LANCET", "", "Chen X", "8"},
                    });
  // The step ends with every table closed; the screen is cleared.
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(run.areas.area(n).in_use()) << n;
  // Area 1 is current again after the step.
  EXPECT_EQ(run.areas.current_number(), 1);
}

TEST_F(CitedReferences, EdgeCasesOfTheWalkAndTheParts) {
  // 100 characters with no comma: the 90 kept hold no author comma, so author and year are blank,
  // while journal and DOI still come from the whole text.
  const std::string long_title(100, 'T');
  // In the 90-character cut cases, 87 A's leave ", 1" inside the cut. The year's four characters
  // are then "1" and three blanks, giving 1. With 88 A's all four characters fall past the cut, so
  // the year is blank.
  const WalkCase cases[] = {
      {"a reference without a comma has no journal of the one before",
       {{"CR ", "Smith J, 1998, NATURE, V1"}, {"   ", "ANONYMOUS"}},
       {{"n1", "Smith J, 1998, NATURE, V1", "NATURE", "", "Smith J", "1998"},
        {"n1", "ANONYMOUS", "", "", "", ""}}},
      {"an empty line after a reference is a reference of its own",
       {{"CR ", "Smith J, 1998, NATURE, V1"}, {"   ", ""}, {"ER ", ""}},
       {{"n1", "Smith J, 1998, NATURE, V1", "NATURE", "", "Smith J", "1998"}, {"n1", "", "", "", "", ""}}},
      {"a text ending in \", DOI\" takes a tagged line as its DOI value",
       {{"CR ", "Lee S, 2010, J APPL PHYS, V108, DOI"}, {"NR ", "25"}, {"   ", "Chen X, 2008, LANCET"}},
       {{"n1", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI 25", "Lee S", "2010"},
        {"n1", "Chen X, 2008, LANCET", "LANCET", "", "Chen X", "2008"}}},
      {"a text ending in \", DOI\" at the end of the table keeps DOI alone",
       {{"CR ", "Lee S, 2010, J APPL PHYS, V108, DOI"}},
       {{"n1", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI", "Lee S", "2010"}}},
      {"the DOI split needs only the five characters",
       {{"CR ", "Smith J, 2001, DOI MAG, V1"}},
       {{"n1", "Smith J, 2001", "", "DOI MAG, V1", "Smith J", "2001"}}},
      {"one comma and not year-first: blank journal",
       {{"CR ", "Smith J, 2001"}},
       {{"n1", "Smith J, 2001", "", "", "Smith J", "2001"}}},
      {"year-first with one comma takes the rest as journal",
       {{"CR ", "2001, NATURE GENET"}, {"   ", "1999, J BIOL 2004"}},
       {{"n1", "2001, NATURE GENET", "NATURE GENET", "", "2001", ""},
        {"n1", "1999, J BIOL 2004", "J BIOL", "", "1999", ""}}},
      {"a year-first element whose first byte is above 127 is the journal",
       {{"CR ", "2001, \xE4\xB8\xAD, V1"}},
       {{"n1", "2001, \xE4\xB8\xAD, V1", "\xE4\xB8\xAD", "", "2001", ""}}},
      {"a journal of at most four characters is tested as a whole",
       {{"CR ", "Smith J, 2001, 123"}, {"   ", "Smith J, 2001, AB 1"}},
       {{"n1", "Smith J, 2001, 123", "PATENT", "", "Smith J", "2001"},
        {"n1", "Smith J, 2001, AB 1", "AB 1", "", "Smith J", "2001"}}},
      {"a comma at the end, or a comma just before the end of the rest, leaves no journal",
       {{"CR ", "Smith J,"}, {"   ", "Smith J, 1998,X"}, {"   ", "Smith J, 1998, ABC 12345"}},
       {{"n1", "Smith J,", "", "", "Smith J", ""},
        {"n1", "Smith J, 1998,X", "", "", "Smith J", "1998"},
        {"n1", "Smith J, 1998, ABC 12345", "ABC 1", "", "Smith J", "1998"}}},
      {"an inner run of three blanks cuts the journal",
       {{"CR ", "Smith J, 1998, NATURE   REVIEWS, V1"}},
       {{"n1", "Smith J, 1998, NATURE   REVIEWS, V1", "NATURE", "", "Smith J", "1998"}}},
      {"the year is the value of four characters: a fraction is rounded, a negative is blank",
       {{"CR ", "Smith J, 12.7, J"}, {"   ", "Smith J, -123, J"}, {"   ", "Smith J, V391, J"}},
       {{"n1", "Smith J, 12.7, J", "J", "", "Smith J", "13"},
        {"n1", "Smith J, -123, J", "J", "", "Smith J", ""},
        {"n1", "Smith J, V391, J", "J", "", "Smith J", ""}}},
      {"CR keeps 90 characters; journal and DOI come from the whole text, author and year from the 90",
       {{"CR ", long_title + ", 1999, NATURE, V1, DOI 10.1/x"}},
       {{"n1", long_title.substr(0, 90), "NATURE", "DOI 10.1/x", "", ""}}},
      {"the author's comma near the 90th character: the year's characters past the cut read as blanks",
       {{"CR ", std::string(87, 'A') + ", 1999, NATURE"}, {"   ", std::string(88, 'A') + ", 1999, NATURE"},
        {"   ", std::string(89, 'A') + ", 1999, NATURE"}},
       {{"n1", std::string(87, 'A') + ", 1", "NATURE", "", std::string(87, 'A'), "1"},
        {"n1", std::string(88, 'A') + ", ", "NATURE", "", std::string(88, 'A'), ""},
        {"n1", std::string(89, 'A') + ",", "NATURE", "", std::string(89, 'A'), ""}}},
      {"a journal longer than 40 characters is cut",
       {{"CR ", "Smith J, 1998, " + std::string(45, 'J') + ", V1"}},
       {{"n1", "Smith J, 1998, " + std::string(45, 'J') + ", V1", std::string(40, 'J'), "", "Smith J",
         "1998"}}},
      {"lines under other tags are not references, and a CR tag later in the article starts again",
       {{"AU ", "Smith, J"}, {"   ", "Brown, T"}, {"CR ", "A, 2001, X"}, {"TC ", "3"}, {"   ", "B, 2002, Y"},
        {"CR ", "C, 2003, Z"}},
       {{"n1", "A, 2001, X", "X", "", "A", "2001"}, {"n1", "C, 2003, Z", "Z", "", "C", "2003"}}},
      {"references right after an article start line belong to the new article",
       {{"CR ", "A, 2001, X"}, {"PT ", "J"}, {"CR ", "B, 2002, Y"}},
       {{"n1", "A, 2001, X", "X", "", "A", "2001"}, {"n2", "B, 2002, Y", "Y", "", "B", "2002"}}},
  };
  // Each case follows an "PT " line of n1.
  expect_cases(cases, true);
}

// A reference that the normaliser broke into several pieces is joined whole;
// an article start line is never taken as a further piece or a DOI value.
TEST_F(CitedReferences, BrokenReferencesAreJoinedWholeAndNeverTakeAnArticleStart) {
  // Pieces ending in "|||" are joined with the marker dropped; the join ends at a piece without
  // the marker, an empty piece, a "PT " line or the end of the table.
  const WalkCase cases[] = {
      {"three pieces give one reference, its DOI whole",
       {{"CR ", "Smith J, 2001, J VERY LONG TITLE|||"},
        {"   ", " OF JOURNAL, V12|||"},
        {"   ", ", P3, DOI 10.1000/abc"},
        {"   ", "Next R, 2002, NATURE"}},
       {{"n1", "Smith J, 2001, J VERY LONG TITLE OF JOURNAL, V12, P3", "J VERY LONG TITLE OF JOURNAL",
         "DOI 10.1000/abc", "Smith J", "2001"},
        {"n1", "Next R, 2002, NATURE", "NATURE", "", "Next R", "2002"}}},
      {"four pieces",
       {{"CR ", "A|||"}, {"   ", "B|||"}, {"   ", "C|||"}, {"   ", "D, 1990, E"}},
       {{"n1", "ABCD, 1990, E", "E", "", "ABCD", "1990"}}},
      {"an empty continuation piece ends the join",
       {{"CR ", "Smith J, 2001, NATURE|||"}, {"   ", ""}, {"   ", "Brown T, 2002, SCIENCE"}},
       {{"n1", "Smith J, 2001, NATURE", "NATURE", "", "Smith J", "2001"},
        {"n1", "Brown T, 2002, SCIENCE", "SCIENCE", "", "Brown T", "2002"}}},
      {"a piece not ending in the marker ends the join",
       {{"CR ", "Smith J, 2001, PHYS|||"}, {"   ", " REV, V1"}, {"   ", "Brown T, 2002, SCIENCE|||"}},
       {{"n1", "Smith J, 2001, PHYS REV, V1", "PHYS REV", "", "Smith J", "2001"},
        {"n1", "Brown T, 2002, SCIENCE", "SCIENCE", "", "Brown T", "2002"}}},
      {"a broken piece before an article start takes nothing",
       {{"CR ", "Smith J, 2001, NATURE|||"}, {"PT ", "J"}, {"CR ", "Brown T, 2002, SCIENCE"}},
       {{"n1", "Smith J, 2001, NATURE", "NATURE", "", "Smith J", "2001"},
        {"n2", "Brown T, 2002, SCIENCE", "SCIENCE", "", "Brown T", "2002"}}},
      {"a second piece ending in the marker before an article start",
       {{"CR ", "Smith J, 2001|||"}, {"   ", ", NATURE|||"}, {"PT ", "J"}, {"CR ", "B, 2002, Y"}},
       {{"n1", "Smith J, 2001, NATURE", "NATURE", "", "Smith J", "2001"}, {"n2", "B, 2002, Y", "Y", "", "B", "2002"}}},
      {"a text ending in \", DOI\" before an article start takes nothing",
       {{"CR ", "Lee S, 2010, J APPL PHYS, V108, DOI"}, {"PT ", "J"}, {"CR ", "B, 2002, Y"}},
       {{"n1", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI", "Lee S", "2010"},
        {"n2", "B, 2002, Y", "Y", "", "B", "2002"}}},
      {"a joined text ending in \", DOI\" takes the next line",
       {{"CR ", "Lee S, 2010, J APPL|||"}, {"   ", " PHYS, V108, DOI"}, {"   ", "10.1063/1.3"}},
       {{"n1", "Lee S, 2010, J APPL PHYS, V108", "J APPL PHYS", "DOI 10.1063/1.3", "Lee S", "2010"}}},
      {"a broken piece at the end of the table",
       {{"CR ", "Smith J, 2001, NATURE|||"}},
       {{"n1", "Smith J, 2001, NATURE", "NATURE", "", "Smith J", "2001"}}},
  };
  // Each case follows an "PT " line of n1.
  expect_cases(cases, true);
}

// ", DOI" is the DOI label only where a blank, "[" or the end of the text
// follows it; a title word that begins with DOI stays in the text.
TEST_F(CitedReferences, DoiLabelNeedsABlankABracketOrTheEndAfterIt) {
  // The label test is made on the joined text, so "DOI|||" followed by "NG, V1" reads as the word
  // DOING, while a following " 10.1/z" makes a label.
  const WalkCase cases[] = {
      {"a title word beginning with DOI is no label",
       {{"CR ", "Jancovici J.M., 2003, DOING ONES GOOD DEED"}},
       {{"n1", "Jancovici J.M., 2003, DOING ONES GOOD DEED", "DOING ONES GOOD DEED", "", "Jancovici J.M.",
         "2003"}}},
      {"the label after such a word splits there, the word stays in the text",
       {{"CR ", "Kim A, 2003, DOING GOOD, V2, DOI 10.1/x"}},
       {{"n1", "Kim A, 2003, DOING GOOD, V2", "DOING GOOD", "DOI 10.1/x", "Kim A", "2003"}}},
      {"a label followed by a bracket",
       {{"CR ", "Wu Y, 2015, NANO LETT, V15, DOI [10.1/a, 10.1/b]"}},
       {{"n1", "Wu Y, 2015, NANO LETT, V15", "NANO LETT", "DOI [10.1/a, 10.1/b]", "Wu Y", "2015"}}},
      {"a label followed by a blank and a word",
       {{"CR ", "Smith J, 2001, DOI MAG, V1"}},
       {{"n1", "Smith J, 2001", "", "DOI MAG, V1", "Smith J", "2001"}}},
      {"other bytes after DOI: a digit, a comma, a point",
       {{"CR ", "Lee S, 2010, DOI2 J, V1"}, {"   ", "Lee S, 2010, X, DOI, V1"}, {"   ", "Lee S, 2010, X, DOI."}},
       {{"n1", "Lee S, 2010, DOI2 J, V1", "DOI2 J", "", "Lee S", "2010"},
        {"n1", "Lee S, 2010, X, DOI, V1", "X", "", "Lee S", "2010"},
        {"n1", "Lee S, 2010, X, DOI.", "X", "", "Lee S", "2010"}}},
      {"a text ending in the label after a title word takes the next line",
       {{"CR ", "Lee S, 2010, DOINGS, DOI"}, {"   ", "10.1/y"}},
       {{"n1", "Lee S, 2010, DOINGS", "DOINGS", "DOI 10.1/y", "Lee S", "2010"}}},
      {"the test is made on the joined text: a word broken after DOI is no label",
       {{"CR ", "Lee S, 2010, X, DOI|||"}, {"   ", "NG, V1"}, {"   ", "B, 2002, Y"}},
       {{"n1", "Lee S, 2010, X, DOING, V1", "X", "", "Lee S", "2010"}, {"n1", "B, 2002, Y", "Y", "", "B", "2002"}}},
      {"a label broken by the normaliser before its value",
       {{"CR ", "Lee S, 2010, X, DOI|||"}, {"   ", " 10.1/z"}},
       {{"n1", "Lee S, 2010, X", "X", "DOI 10.1/z", "Lee S", "2010"}}},
  };
  // Each case follows an "PT " line of n1.
  expect_cases(cases, true);
}

TEST_F(CitedReferences, WalkStartsAfterTheFirstArticleStartLine) {
  const WalkCase cases[] = {
      {"lines before the first article start line are never examined",
       {{"FN ", "Export"}, {"CR ", "Early A, 1990, X"}, {"xPT", "J"}, {"PT ", "J"}, {"CR ", "A, 2001, X"},
        {"PT ", "J"}, {"CR ", "B, 2002, Y"}},
       {{"n1", "A, 2001, X", "X", "", "A", "2001"}, {"n2", "B, 2002, Y", "Y", "", "B", "2002"}}},
      {"no article start line leaves cr empty", {{"CR ", "A, 2001, X"}, {"   ", "B, 2002, Y"}}, {}},
      {"an empty line table leaves cr empty", {}, {}},
      {"an article start line as the last line", {{"PT ", "J"}}, {}},
  };
  // No "PT " line is added, so each case alone decides where the walk starts; "xPT" is not an
  // article start.
  expect_cases(cases, false);
}

TEST_F(CitedReferences, EmptiesTheTableBeforeItsRows) {
  GENERATE(run);
  {
    auto cr = store::TableFile::open(run.services, "cr.dbf");
    for (int i = 0; i < 3; ++i) {
      // Three old rows, of which none may survive the step.
      cr->append_blank();
      cr->write_field(cr->field_number("CR"), Value::of_text("old"));
    }
  }
  test::append_lines(run.services, {{"PT ", "J"}, {"CR ", "A, 2001, X"}});
  test::append_core(run.services, {{{"NR", "n1"}}});
  write_cited_references(run);
  // Only the new row is left.
  expect_rows(test::read_raw_rows(run.services, "cr.dbf"), {{"n1", "A, 2001, X", "X", "", "A", "2001"}});
}

// A `cr` made with a field of another type or without a field: the row's
// other fields are written, and the write of that field raises what a write
// of it raises (a year into a character field: the data type error, whose
// default goes on with the field blank; a missing field: the unknown name).
TEST_F(CitedReferences, AFieldOfAnotherTypeOrAMissingFieldRaisesTheErrorOfItsWrite) {
  // RPY as a five-character text field, so writing the numeric year into it raises the data type
  // error.
  const std::vector<store::FieldSpec> year_as_text = {{"NR", 'C', 8, 0},    {"CR", 'C', 254, 0},
                                                      {"RAU", 'C', 254, 0}, {"RPY", 'C', 5, 0},
                                                      {"JOURNALCR", 'C', 40, 0}, {"DOI", 'C', 90, 0}};
  GENERATE(run);
  test::append_lines(run.services, {{"PT ", "J"}, {"CR ", "A, 2001, X"}, {"   ", "B, 2002, Y"}});
  test::append_core(run.services, {{{"NR", "n1"}}});
  // create returns null when the table cannot be made.
  ASSERT_NE(store::TableFile::create(run.services, "cr", year_as_text), nullptr);
  write_cited_references(run);
  // One data type error for each of the two references, raised at each row's year write.
  EXPECT_EQ(errors.codes(), (std::vector<std::string>{"DBFNTX/1020", "DBFNTX/1020"}));
  const auto rows = test::read_raw_rows(run.services, "cr.dbf");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("CR"), pad("B, 2002, Y", 254));
  EXPECT_EQ(rows[1].at("JOURNALCR"), pad("Y", 40));
  EXPECT_EQ(rows[1].at("RAU"), pad("B", 254));
  // The other fields of the row are written and the year stays blank.
  EXPECT_EQ(rows[1].at("RPY"), "     ");

  // A new folder, so the second `cr` is made apart from the first.
  test::TempDir other_dir;
  errors.raised.clear();
  // Quit makes the raised error end the run with RunStop.
  errors.script({test::Answer::Quit});
  GENERATE(run);
  test::append_lines(run.services, {{"PT ", "J"}, {"CR ", "A, 2001, X"}});
  test::append_core(run.services, {{{"NR", "n1"}}});
  std::vector<store::FieldSpec> without_author = year_as_text;
  // Removes the RAU field, the third in the list.
  without_author.erase(without_author.begin() + 2);
  ASSERT_NE(store::TableFile::create(run.services, "cr", without_author), nullptr);
  EXPECT_THROW(write_cited_references(run), RunStop);
  ASSERT_EQ(errors.codes(), (std::vector<std::string>{"BASE/1003"}));
  // The unknown-name error names the field whose write failed.
  EXPECT_EQ(errors.raised[0].operation, "RAU");
  // Closes whatever tables the stopped step left open before the folders are removed.
  run.areas.close_all();
}

// The screen is MAIN's (it clears it before the step): the step writes
// nothing on it.
TEST_F(CitedReferences, LeavesTheScreenAsItWas) {
  // Row 14, column 1: the row text starts with one blank before the message.
  run.screen.positioned_output(14, 1, "Processing. Please wait.");
  walk({{"PT ", "J"}, {"CR ", "A, 2001, X"}}, 1);
  for (int row = 0; row < 25; ++row) {
    // Every row is 80 characters wide, so each expected text is padded with blanks to 80, and the
    // rows other than row 14 are all blank.
    const std::string expected = row == 14 ? " Processing. Please wait." : "";
    EXPECT_EQ(run.screen.row_text(row), expected + std::string(80 - expected.size(), ' ')) << row;
  }
}

}  // namespace
}  // namespace zolm
