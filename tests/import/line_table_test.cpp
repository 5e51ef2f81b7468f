/*
 * Checks two pieces of the line table code: without_markers, which removes each run of three bars,
 * and ArticleWalk, which steps through the imported lines of "data2.txt" and takes one key of core
 * at each article start. walk_over creates the import tables, runs import_lines, fills core with
 * the keys n1 to n3, then drives the walk and collects what it reads. The FirstArticle modes are
 * then compared on an export whose first tag only holds PT.
 */
#include "import/line_table.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "import/line_import.h"
#include "import_fixture.h"
#include "store/table_ops.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

TEST(LineTable, WithoutMarkersRemovesEveryMarkerAndMakesNoNewOne) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The removal runs left to right and never rescans what it leaves: in "a|| |||" the blank splits
  // the bars, so only the last three go.
  const Case cases[] = {
      {"", ""},
      {"no marker", "no marker"},
      {"one|||two", "onetwo"},
      {"|||a|||b|||", "ab"},
      {"||||||", ""},
      {"a||||b", "a|b"},       // the first three go, the fourth stays
      {"x|" "|||" "|y", "x||y"},  // the pieces around a removed marker stay two bars
      {"a|| |||", "a|| "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(without_markers(c.text), c.expected);
  }
}

// The line import of "data2.txt" and `core` with one row per key, in areas 1
// and 2; returns the keys the walk reads at each article start and the line
// it stands on after start().
struct Walked {
  std::string first_text;
  std::vector<std::string> keys;
};

Walked walk_over(const std::string& data2, FirstArticle first) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services);
  test::write_file("data2.txt", data2);
  Walked walked;
  store::WorkAreas areas(h.services);
  import_lines(areas);
  areas.close_all();
  areas.select(kCoreArea);
  areas.use("core");
  for (const char* key : {"n1", "n2", "n3"}) {
    store::append_blank(areas);
    store::write_field(areas, "NR", Value::of_text(key));
  }
  areas.go_top();
  areas.select(kLineTableArea);
  areas.use("data");
  LineTable line(areas);
  ArticleWalk walk(areas, line);
  walk.start(first);
  walked.first_text = std::string(trim_right(line.text()));
  walked.keys.push_back(std::string(trim_right(walk.key())));
  // Only lines that are not article starts are skipped here, because next_article moves the line
  // table itself; eof() and tag() read the current area, so the test checks that next_article
  // leaves the line table area selected.
  while (!areas.eof()) {
    if (line.tag() == kArticleStartTag) {
      walk.next_article();
      EXPECT_EQ(areas.current_number(), kLineTableArea);
      walked.keys.push_back(std::string(trim_right(walk.key())));
    } else {
      areas.skip(1);
    }
  }
  areas.close_all();
  EXPECT_TRUE(h.errors.raised.empty());
  return walked;
}

TEST(LineTable, TheWalkTakesOneKeyOfCorePerArticleStart) {
  // Three article starts take n1, n2 and n3 in order; first_text is "a" because start() leaves the
  // table on the line after the first start.
  const Walked w = walk_over("FN x\r\nPT J\r\nAU a\r\nPT J\r\nAU b\r\nPT J\r\nAU c\r\n", FirstArticle::kTagIsPTBlank);
  EXPECT_EQ(w.first_text, "a");
  EXPECT_EQ(w.keys, (std::vector<std::string>{"n1", "n2", "n3"}));
}

TEST(LineTable, TheTwoFirstArticleTestsDifferOnlyOnAStrayTag) {
  const std::string data2 = "FN x\r\nxPT y\r\nAU a\r\nPT J\r\nAU b\r\n";
  EXPECT_EQ(walk_over(data2, FirstArticle::kTagHoldsPT).first_text, "a");
  EXPECT_EQ(walk_over(data2, FirstArticle::kTagIsPTBlank).first_text, "b");
  const std::string plain = "FN x\r\nPT J\r\nAU a\r\n";
  EXPECT_EQ(walk_over(plain, FirstArticle::kTagHoldsPT).first_text,
            walk_over(plain, FirstArticle::kTagIsPTBlank).first_text);
}

}  // namespace
}  // namespace zolm
