// The normaliser, the line import and pass 1 over the real exports, checked
// against the lines of "data2.txt" read independently.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_text.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import_fixture.h"
#include "support/real_exports.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

using test::lines_of;
using test::tag_of;
using test::text_of;

// Expected values for one article as pass 1 should store it: its key, a padded text per field, and
// the raw TC and NR texts. The TC and NR texts stay a single blank when the article lacks that
// tag.
struct Expected {
  std::string key;
  std::vector<std::pair<std::string, std::string>> texts;  // field -> text of the last line of its tag
  std::string tc = " ";
  std::string nref = " ";
};

// One entry per article, as pass 1 should write it.
std::vector<Expected> expected_articles(const std::vector<std::string>& lines) {
  struct Tag {
    const char* tag;
    const char* field;
    std::size_t width;
  };
  // Each tag's field and width. The text is padded or cut to the width, so "PG " compares against
  // a 3-character value. A repeated tag overwrites the earlier value, so the last line carrying
  // that tag wins.
  const Tag tags[] = {{"LA ", "LA", 10}, {"DT ", "DT", 50},  {"SN ", "SN", 15},  {"PU ", "PU", 50},
                      {"BP ", "BP", 10}, {"EP ", "EP", 10},  {"PG ", "PG", 3},   {"J9 ", "J9", 40},
                      {"PY ", "PY", 10}, {"PD ", "PD", 10},  {"VL ", "VL", 10},  {"IS ", "IS", 5},
                      {"UT ", "UT", 30}, {"RP ", "RP", 254}, {"DE ", "DE", 254}};
  // The start is found by the first tag containing "PT", not equal to it, so header lines before
  // the first article are skipped.
  std::size_t first = 0;
  while (first < lines.size() && tag_of(lines[first]).find("PT") == std::string::npos) ++first;
  std::vector<Expected> articles;
  std::size_t i = first + 1;
  while (i < lines.size()) {
    Expected a;
    a.key = std::string("n").append(std::to_string(articles.size() + 1));
    // Every field starts as blanks at its width, so an article without a tag expects a blank field
    // rather than the previous article's text.
    for (const Tag& t : tags) a.texts.emplace_back(t.field, pad("", t.width));
    // Continuation lines tagged "   " match no entry and change nothing. The loop stops on the
    // next "PT " line or at the end.
    for (; i < lines.size() && tag_of(lines[i]) != "PT "; ++i) {
      const std::string tag = tag_of(lines[i]);
      for (std::size_t k = 0; k < std::size(tags); ++k) {
        if (tag == tags[k].tag) a.texts[k].second = pad(text_of(lines[i]), tags[k].width);
      }
      if (tag == "TC ") a.tc = text_of(lines[i]);
      if (tag == "NR ") a.nref = text_of(lines[i]);
    }
    articles.push_back(std::move(a));
    // When the last line is itself "PT ", stepping past it ends the loop without opening an empty
    // article, which matches the count check below.
    if (i >= lines.size()) break;
    ++i;  // past the next article start line
  }
  return articles;
}

class RealExport : public ::testing::TestWithParam<const char*> {};

TEST_P(RealExport, NormaliserLineImportAndPass1) {
  const std::filesystem::path source = test::real_export(GetParam());
  // Without the export file the test is skipped, not failed.
  if (!std::filesystem::exists(source)) GTEST_SKIP() << test::real_export_missing(source);
  test::TempDir dir;
  std::filesystem::copy_file(source, "data.txt");
  test::TestServices h;
  normalise_file(h.services);
  test::create_import_tables(h.services);
  {
    store::WorkAreas areas(h.services);
    import_lines(areas);
    areas.close_all();
    build_article_table(areas);
    areas.close_all();
  }
  EXPECT_TRUE(h.errors.raised.empty());

  const std::vector<std::string> lines = lines_of(test::read_file("data2.txt"));
  // Counts the article start lines while checking that no normalised line is longer than 202
  // bytes.
  std::size_t start_lines = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 202u);
    if (tag_of(line) == "PT ") ++start_lines;
  }

  const auto data = test::read_rows(h.services, "data.dbf");
  // "data.dbf" holds one row per normalised line, in the same order, with the tag in FIELDN and
  // the text in DATA.
  ASSERT_EQ(data.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(data[i]["FIELDN"].text, tag_of(lines[i])) << "line " << i + 1;
    ASSERT_EQ(data[i]["DATA"].text, text_of(lines[i])) << "line " << i + 1;
  }

  const auto core = test::read_rows(h.services, "core.dbf");
  const std::vector<Expected> expected = expected_articles(lines);
  const bool last_is_start = !lines.empty() && tag_of(lines.back()) == "PT ";
  // A trailing start line opens no article: with 3 "PT " lines, the last being the final line,
  // `core` has 2 rows.
  EXPECT_EQ(core.size(), start_lines - (last_is_start ? 1 : 0));
  ASSERT_EQ(core.size(), expected.size());
  EXPECT_GT(core.size(), 0u);
  for (std::size_t k = 0; k < core.size(); ++k) {
    EXPECT_EQ(core[k]["NR"].text, pad(expected[k].key, 8));
    for (const auto& [field, text] : expected[k].texts) {
      EXPECT_EQ(core[k][field].text, text) << expected[k].key << " " << field;
    }
    // TC and NREF are compared as numbers through text_to_number, so alignment and padding in the
    // field do not matter.
    EXPECT_EQ(core[k]["TC"].as_double(), text_to_number(expected[k].tc).as_double()) << expected[k].key;
    EXPECT_EQ(core[k]["NREF"].as_double(), text_to_number(expected[k].nref).as_double())
        << expected[k].key;
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExport, ::testing::Values("small-50.txt", "medium-500.txt"),
                         [](const auto& info) {
                           // The test name is the file name up to its first '-': "small-50.txt"
                           // gives "small".
                           return std::string(info.param).substr(0, std::string(info.param).find('-'));
                         });

}  // namespace
}  // namespace zolm
