// The category vector: wc10 with its 224 names and counts, the order sc, the
// counting by seek and the bytes of "wc10.vec".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/category_vector.h"
#include "analysis_fixture.h"
#include "support/order_checker.h"

namespace zolm {
namespace {

using test::Record;
using test::text;
using test::whole;

// "wc10.vec" for these counts, written out from the layout: CR LF before the
// header and before each count, CR LF and 0x1A at the end.
std::string expected_vector(const std::vector<int>& counts) {
  // The header follows a leading CR LF, so 224 zero counts give 15 header bytes, 224 × 3 count
  // bytes and 3 closing bytes, which is 690 in all.
  std::string bytes = "\r\n*Vertices 224";
  for (int c : counts) bytes += "\r\n" + std::to_string(c);
  return bytes + "\r\n\x1a";
}

// The counts of every category after the step, in list order.
std::vector<int> counts_after(test::AnalysisRun& run) {
  std::vector<int> counts;
  // Rows are read in record order, so entry i is the count of kCategoryNames[i].
  for (const test::Row& row : run.rows("wc10.dbf")) counts.push_back(static_cast<int>(row["NUMBER"].whole));
  return counts;
}

// Exact, case-sensitive linear search over the list; an unknown name records a non-fatal failure
// and returns -1.
int index_of(const std::string& name) {
  for (int i = 0; i < kCategoryCount; ++i) {
    if (kCategoryNames[static_cast<std::size_t>(i)] == name) return i;
  }
  ADD_FAILURE() << "no category " << name;
  return -1;
}

// Every value goes to the one article "n1", with WCNR numbered 1, 2, 3 in the order given, so a
// single article can carry any number of categories.
std::vector<Record> wc_rows(const std::vector<std::string>& values) {
  std::vector<Record> rows;
  int position = 0;
  for (const std::string& v : values) rows.push_back({{"NR", text("n1")}, {"WC", text(v)}, {"WCNR", whole(++position)}});
  return rows;
}

// Besides the sample names, the loop checks that no name has a lowercase letter, that there are no
// duplicates, and that the longest name (48) fits the 60-wide SC field.
TEST(CategoryList, HoldsTheNamesInStrictlyAscendingByteOrder) {
  EXPECT_EQ(kCategoryNames.front(), "ACOUSTICS");
  EXPECT_EQ(kCategoryNames[21], "BUSINESS");
  EXPECT_EQ(kCategoryNames[22], "BUSINESS, FINANCE");
  EXPECT_EQ(kCategoryNames[163], "PHYSICS, APPLIED");
  EXPECT_EQ(kCategoryNames[222], "WOMEN'S STUDIES");
  EXPECT_EQ(kCategoryNames.back(), "ZOOLOGY");
  std::size_t longest = 0;
  for (std::size_t i = 0; i < kCategoryNames.size(); ++i) {
    longest = std::max(longest, kCategoryNames[i].size());
    for (char c : kCategoryNames[i]) EXPECT_FALSE(c >= 'a' && c <= 'z') << kCategoryNames[i];
    if (i > 0) {
      // With byte order, a name that is a prefix of a longer one sorts first, as BUSINESS at 21
      // before BUSINESS, FINANCE at 22.
      EXPECT_LT(kCategoryNames[i - 1], kCategoryNames[i]);
    }
  }
  EXPECT_EQ(longest, 48u);
}

TEST(CategoryVector, AnEmptyCategoryTableGivesTwoHundredTwentyFourZeros) {
  test::AnalysisRun run;
  test::write_table("wc", test::wc_fields(), {});
  // Only wc exists beforehand; the step itself makes temp, wc10 and sc.
  write_category_vector(*run.ctx);

  const std::string vec = test::read_file("wc10.vec");
  EXPECT_EQ(vec.size(), 690u);
  EXPECT_EQ(vec, expected_vector(std::vector<int>(224, 0)));
  EXPECT_TRUE(run.errors.raised.empty());

  // wc10: the names in record order, NUMBER never written.
  const auto rows = run.rows("wc10.dbf");
  ASSERT_EQ(rows.size(), 224u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // SC stores each name blank-padded to 60, in list order.
    EXPECT_EQ(rows[i]["SC"].text, test::pad(std::string(kCategoryNames[i]), 60));
  }
  // With no wc rows NUMBER stays six blanks on disk, while the vector still prints 0 for each
  // category.
  EXPECT_EQ(test::raw_field("wc10.dbf", "NUMBER"), std::vector<std::string>(224, "      "));

  // The structure table it was made from.
  const auto temp = run.rows("temp.dbf");
  ASSERT_EQ(temp.size(), 2u);
  EXPECT_EQ(temp[0]["FIELD_NAME"].text, test::pad("sc", 10));
  EXPECT_EQ(temp[0]["FIELD_TYPE"].text, "c");
  EXPECT_EQ(temp[0]["FIELD_LEN"].whole, 60);
  EXPECT_EQ(temp[1]["FIELD_NAME"].text, test::pad("number", 10));
  EXPECT_EQ(temp[1]["FIELD_TYPE"].text, "n");
  EXPECT_EQ(temp[1]["FIELD_LEN"].whole, 6);
  // Neither structure row sets a decimal count, so FIELD_DEC is three blanks in both.
  EXPECT_EQ(test::raw_field("temp.dbf", "FIELD_DEC"), std::vector<std::string>(2, "   "));

  // The order sc stays on disk; the full reset closed everything.
  const test::OrderCheck sc = test::check_order_file("sc.ntx", {true, true});
  EXPECT_TRUE(sc.ok()) << sc.report();
  EXPECT_EQ(sc.expression, "sc");
  EXPECT_EQ(sc.key_width, 60);
  EXPECT_EQ(sc.max_keys, 12);
  EXPECT_EQ(sc.entries.size(), 224u);
  // After the reset, areas 1 and 2 are closed, the echo channel is shut and no variable remains.
  EXPECT_FALSE(run.ctx->areas.area(1).in_use());
  EXPECT_FALSE(run.ctx->areas.area(2).in_use());
  EXPECT_FALSE(run.ctx->channels.echo_open());
  EXPECT_EQ(run.ctx->variables.size(), 0u);
}

TEST(CategoryVector, ThreeAcousticsAndTwelveZoologyGiveSixHundredNinetyOneBytes) {
  test::AnalysisRun run;
  std::vector<std::string> values(3, "Acoustics");
  values.insert(values.end(), 12, "Zoology");
  test::write_table("wc", test::wc_fields(), wc_rows(values));
  write_category_vector(*run.ctx);

  // ACOUSTICS is index 0 and ZOOLOGY index 223, so 222 zeros lie between; 15 + 3 + 222 × 3 + 4 + 3
  // gives the 691 bytes.
  std::string expected = "\r\n*Vertices 224\r\n3";
  for (int i = 0; i < 222; ++i) expected += "\r\n0";
  expected += "\r\n12\r\n\x1a";
  EXPECT_EQ(test::read_file("wc10.vec"), expected);
  EXPECT_EQ(expected.size(), 691u);
  const std::vector<std::string> number = test::raw_field("wc10.dbf", "NUMBER");
  // Counts are stored right-aligned in the six-character field.
  EXPECT_EQ(number.front(), "     3");
  EXPECT_EQ(number.back(), "    12");
}

TEST(CategoryVector, ValuesMatchTheFirstNameThatBeginsWithThem) {
  struct Case {
    const char* value;
    const char* counted_for;  // nullptr: dropped
  };
  // A value is upper-cased and its trailing blanks dropped, then it counts for the first name in
  // list order that begins with it; an empty value thus counts for ACOUSTICS, and a value with a
  // leading blank or extra text after a name matches nothing and is dropped.
  const std::vector<Case> cases = {
      {"ECOLOGY", "ECOLOGY"},                                             // exact name
      {"BUSINESS", "BUSINESS"},                                           // never BUSINESS, FINANCE
      {"Business, Finance", "BUSINESS, FINANCE"},                         // mixed case
      {"plant sciences", "PLANT SCIENCES"},
      {"Women's Studies", "WOMEN'S STUDIES"},
      {"PHYSICS", "PHYSICS, APPLIED"},                                    // begins longer names
      {"Engineering", "ENGINEERING, AEROSPACE"},
      {"Computer Science", "COMPUTER SCIENCE, ARTIFICIAL INTELLIGENCE"},
      {"", "ACOUSTICS"},                                                  // empty value
      {"Zoology   ", "ZOOLOGY"},                                          // trailing blanks
      {" Ecology", nullptr},                                              // leading blank
      {"BUSINESS & ECONOMICS", nullptr},                                  // a name followed by more
      {"Ecolgy", nullptr},                                                // misspelt
      {"MATHEMATICAL BIOLOGY", nullptr},                                  // not in the list
      {"Plant Sciences|||", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    test::AnalysisRun run;
    test::write_table("wc", test::wc_fields(), wc_rows({c.value}));
    write_category_vector(*run.ctx);
    std::vector<int> expected(224, 0);
    // A dropped value leaves all 224 counts at zero.
    if (c.counted_for != nullptr) expected[static_cast<std::size_t>(index_of(c.counted_for))] = 1;
    EXPECT_EQ(counts_after(run), expected);
    EXPECT_EQ(test::read_file("wc10.vec"), expected_vector(expected));
  }
}

// Rows are counted, not articles: n1 lists Ecology twice and n2 once more, so ECOLOGY reaches 3.
TEST(CategoryVector, EveryRowCountsAlsoTwiceInOneArticle) {
  test::AnalysisRun run;
  test::write_table("wc", test::wc_fields(),
                    {{{"NR", text("n1")}, {"WC", text("Ecology")}, {"WCNR", whole(1)}},
                     {{"NR", text("n1")}, {"WC", text("Ecology")}, {"WCNR", whole(2)}},
                     {{"NR", text("n2")}, {"WC", text("ECOLOGY")}, {"WCNR", whole(1)}},
                     {{"NR", text("n2")}, {"WC", text("Plant Sciences")}, {"WCNR", whole(2)}}});
  write_category_vector(*run.ctx);
  std::vector<int> expected(224, 0);
  expected[static_cast<std::size_t>(index_of("ECOLOGY"))] = 3;
  expected[static_cast<std::size_t>(index_of("PLANT SCIENCES"))] = 1;
  EXPECT_EQ(counts_after(run), expected);
}

TEST(CategoryVector, ABareFileNamedWc10IsErasedAndTheTableReplaced) {
  test::AnalysisRun run;
  // A bare file without extension and a wc10 table of another structure both exist before the
  // step.
  test::write_file("wc10", "old");
  test::write_table("wc10", {{"X", 'C', 3, 0}}, {{{"X", text("abc")}}});
  test::write_table("wc", test::wc_fields(), {});
  write_category_vector(*run.ctx);
  EXPECT_FALSE(std::filesystem::exists("wc10"));
  EXPECT_EQ(run.rows("wc10.dbf").size(), 224u);
}

// The channel's create error goes to the installed handler, answered Default.
TEST(CategoryVector, AfterDefaultOnTheEchoFilesCreateErrorTheRunGoesOn) {
  test::AnalysisRun run;
  // A directory in the way makes creating the echo file fail.
  std::filesystem::create_directory("wc10.vec");
  test::write_table("wc", test::wc_fields(), wc_rows({"Ecology"}));
  // The scripted Default answer lets the step carry on past the failure.
  run.errors.script({test::Answer::Default});
  write_category_vector(*run.ctx);
  // The failure is reported once as TERM/2013 naming wc10.vec; the directory survives and the
  // counts still reach wc10.dbf.
  EXPECT_EQ(run.errors.codes(), std::vector<std::string>{"TERM/2013"});
  EXPECT_EQ(run.errors.raised[0].file_name, "wc10.vec");
  EXPECT_TRUE(std::filesystem::is_directory("wc10.vec"));
  EXPECT_EQ(counts_after(run)[static_cast<std::size_t>(index_of("ECOLOGY"))], 1);
  EXPECT_FALSE(run.ctx->channels.echo_open());
}

TEST(CategoryVector, AMissingCategoryTableRaisesItsOpenError) {
  test::AnalysisRun run;
  // With no wc table the open fails; answering Quit makes the run stop with RunStop, after exactly
  // one DBFNTX/1001 naming wc.dbf.
  run.errors.script({test::Answer::Quit});
  EXPECT_THROW(write_category_vector(*run.ctx), RunStop);
  ASSERT_EQ(run.errors.raised.size(), 1u);
  EXPECT_EQ(run.errors.codes()[0], "DBFNTX/1001");
  EXPECT_EQ(run.errors.raised[0].file_name, "wc.dbf");
}

}  // namespace
}  // namespace zolm
