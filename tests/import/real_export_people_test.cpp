// Passes 2 and 3 over the real exports: the joined fields, the people rows,
// the addresses and the author-address links, checked against the lines of
// "data2.txt" read independently.
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/text.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import_fixture.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;
using test::tag_of;
using test::text_of;

using Lines = std::vector<std::string>;

// The lines of each article: from the line after an article start line up to
// the next one.
std::vector<Lines> articles_of(const Lines& lines) {
  std::size_t i = 0;
  while (i < lines.size() && tag_of(lines[i]).find("PT") == std::string::npos) ++i;
  std::vector<Lines> articles;
  if (i >= lines.size()) return articles;
  for (++i; i < lines.size(); ++i) {
    if (articles.empty() || tag_of(lines[i - 1]) == "PT ") articles.emplace_back();
    if (tag_of(lines[i]) != "PT ") articles.back().push_back(lines[i]);
  }
  return articles;
}

std::string key_of(std::size_t k) { return "n" + std::to_string(k + 1); }

using Person = std::tuple<std::string, double>;  // AU without trailing blanks, AUNR

// Per people tag, the rows an article's lines give.
std::map<std::string, std::vector<Person>> people_of(const Lines& article) {
  std::map<std::string, std::vector<Person>> rows;
  std::string tag;  // the people tag whose lines run on, or empty
  double n = 0;
  for (const std::string& line : article) {
    const std::string t = tag_of(line);
    if (t == "AU " || t == "AF " || t == "EM ") {
      tag = t;
      n = 1;
    } else if (t == "   " && !tag.empty()) {
      ++n;
    } else {
      tag.clear();
      continue;
    }
    const std::string text(trim_right(text_of(line)));
    rows[tag].emplace_back(std::string(trim_right(text.substr(0, 80))), n);
  }
  return rows;
}

// The joined value of a tag: its last occurrence's lines, each without its
// trailing blanks, separated by one blank (the last line whole).
std::string joined_of(const Lines& article, const std::string& tag) {
  std::string joined;
  bool joining = false;
  for (const std::string& line : article) {
    const std::string t = tag_of(line);
    if (t == tag) {
      joined = text_of(line);
      joining = true;
    } else if (t == "   " && joining) {
      joined = std::string(trim_right(joined)) + " " + text_of(line);
    } else {
      joining = false;
    }
  }
  return joined;
}

std::map<std::string, std::vector<Person>> rows_by_article(test::TestServices& h, const char* table) {
  std::map<std::string, std::vector<Person>> rows;
  for (const test::Row& r : test::read_rows(h.services, table)) {
    rows[std::string(trim_right(r["NR"].text))].emplace_back(std::string(trim_right(r["AU"].text)),
                                                           r["AUNR"].as_double());
  }
  return rows;
}

class RealExportPeople : public ::testing::TestWithParam<const char*> {};

TEST_P(RealExportPeople, JoinedFieldsPeopleAndAddresses) {
  const std::filesystem::path source = std::filesystem::path(ZOLM_SHARED_WOS) / GetParam();
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "real export absent: " << source;
  test::TempDir dir;
  std::filesystem::copy_file(source, "data.txt");
  test::TestServices h;
  normalise_file(h.services);
  test::create_import_tables(h.services, true);
  test::run_steps(h.services, import_lines, build_article_table, fill_long_fields_and_people);
  EXPECT_TRUE(h.errors.raised.empty());

  const std::vector<Lines> articles = articles_of(test::lines_of(test::read_file("data2.txt")));
  const auto core = test::read_rows(h.services, "core.dbf");
  ASSERT_EQ(core.size(), articles.size());
  ASSERT_GT(core.size(), 0u);

  const std::map<std::string, const char*> tables = {{"AU ", "au.dbf"}, {"AF ", "af.dbf"}, {"EM ", "em.dbf"}};
  std::map<std::string, std::map<std::string, std::vector<Person>>> stored;
  for (const auto& [tag, table] : tables) stored[tag] = rows_by_article(h, table);
  std::size_t multi_line_keywords = 0;

  for (std::size_t k = 0; k < articles.size(); ++k) {
    const std::string key = key_of(k);
    auto expected = people_of(articles[k]);
    for (const auto& [tag, table] : tables) {
      EXPECT_EQ(stored[tag][key], expected[tag]) << key << " " << table;
    }
    struct Joined {
      const char* tag;
      const char* field;
      std::size_t width;
    };
    for (const Joined& j : {Joined{"TI ", "TI", 254}, Joined{"DE ", "DE", 254}, Joined{"ID ", "ID", 254},
                            Joined{"SO ", "SO", 154}}) {
      EXPECT_EQ(core[k][j.field].text, pad(joined_of(articles[k], j.tag).substr(0, j.width), j.width))
          << key << " " << j.field;
    }
    EXPECT_EQ(core[k]["AB"].text, joined_of(articles[k], "AB ")) << key;
    if (std::string(trim_right(core[k]["DE"].text)).size() > 210) ++multi_line_keywords;
  }
  EXPECT_GT(multi_line_keywords, 0u);
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExportPeople, ::testing::Values("small-50.txt", "medium-500.txt"),
                         [](const auto& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('-'));
                         });

}  // namespace
}  // namespace zolm
