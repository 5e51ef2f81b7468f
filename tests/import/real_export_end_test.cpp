// The last steps of the import over the real exports: the cited references
// checked against the "CR " lines of "data.txt" read independently, the split
// tables against the list fields of `core`, "abstract.txt" against the
// articles that have an abstract.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text.h"
#include "import/abstracts_file.h"
#include "import/cited_references.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import/split_tables.h"
#include "import_fixture.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"
#include "support/export_lines.h"
#include "support/real_exports.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

// What the export says of one article.
struct Article {
  std::vector<std::string> references;  // the lines of its "CR " tag, without trailing blanks
  bool has_abstract = false;            // its last "AB " line begins with a character above the blank
};

// The articles of an export as saved: each "PT " line starts one; a tag's
// further lines begin with three blanks.
std::vector<Article> articles_in(const std::string& bytes) {
  std::vector<Article> articles;
  std::string tag;
  for (const auto& [line_tag, text] : test::export_lines(bytes)) {
    if (line_tag == "PT ") {
      articles.emplace_back();
      tag.clear();
      continue;
    }
    if (articles.empty()) continue;
    if (line_tag != "   ") tag = line_tag;
    if (tag == "CR ") articles.back().references.push_back(text);
    if (line_tag == "AB ") articles.back().has_abstract = text_greater(text, " ");
  }
  return articles;
}

class RealExportEnd : public test::RealExportTest {};

TEST_P(RealExportEnd, CitedReferencesSplitTablesAndAbstracts) {
  test::ScriptedErrors errors;
  {
    RunContext run;
    run.errors = &errors;
    normalise_file(run.services);
    GENERATE(run);
    import_lines(run.areas);
    full_reset(run);
    build_article_table(run.areas);
    full_reset(run);
    fill_long_fields_and_people(run.areas);
    full_reset(run);
    write_cited_references(run);
    write_split_tables(run);
    write_abstracts_file(run);
    full_reset(run);
  }
  EXPECT_TRUE(errors.raised.empty());

  const std::vector<Article> articles = articles_in(test::read_file("data.txt"));
  test::TestServices check;
  const auto core = test::read_rows(check.services, "core.dbf");
  ASSERT_EQ(core.size(), articles.size());

  // Per article, one row per line of its "CR " tag, in order: the line's
  // text before ", DOI" (90 characters, never part of a UTF-8 character), the
  // rest from DOI on.
  const auto cr = test::read_raw_rows(check.services, "cr.dbf");
  std::size_t row = 0;
  std::size_t references = 0;
  for (std::size_t k = 0; k < articles.size(); ++k) {
    const std::string key = pad(test::article_key(k + 1), 8);
    for (const std::string& reference : articles[k].references) {
      ++references;
      ASSERT_LT(row, cr.size());
      ASSERT_FALSE(reference.ends_with(", DOI")) << "a DOI value on the next line: not modelled here";
      // ", DOI" and a blank or "[" (no reference line ends in ", DOI" here).
      std::size_t doi = reference.find(", DOI");
      while (doi != std::string::npos && doi + 5 < reference.size() && reference[doi + 5] != ' ' &&
             reference[doi + 5] != '[') {
        doi = reference.find(", DOI", doi + 1);
      }
      const std::string text = reference.substr(0, doi);
      const std::string doi_part = doi == std::string::npos ? "" : reference.substr(doi + 2);
      ASSERT_EQ(cr[row].at("NR"), key) << reference;
      ASSERT_EQ(cr[row].at("CR"), pad(std::string(cut_to_width(text, 90)), 254)) << key;
      ASSERT_EQ(cr[row].at("DOI"), pad(std::string(cut_to_width(doi_part, 90)), 90)) << key;
      ++row;
    }
  }
  EXPECT_EQ(row, cr.size());
  EXPECT_GT(references, 0u);
  for (const auto& r : cr) {
    const std::string& text = r.at("CR");
    EXPECT_FALSE(contains(text, ", DOI ") || contains(text, ", DOI[")) << text;
    EXPECT_FALSE(contains(text, "|||")) << text;
    const std::string doi(trim_right(r.at("DOI")));
    EXPECT_TRUE(doi.empty() || doi.starts_with("DOI")) << doi;
    const std::size_t comma = text.find(',');
    EXPECT_EQ(r.at("RAU"), pad(comma == std::string::npos ? "" : text.substr(0, comma), 254)) << text;
  }

  // Every value of the list fields, under its article's key, in order.
  const struct {
    const char* table;
    const char* source;
    const char* value;
    const char* position;
    std::size_t width;
  } splits[] = {{"de.dbf", "DE", "AU", "AUNR", 80}, {"id.dbf", "ID", "AU", "AUNR", 80},
                {"wc.dbf", "WC", "WC", "WCNR", 60}};
  for (const auto& s : splits) {
    SCOPED_TRACE(s.table);
    const auto rows = test::read_raw_rows(check.services, s.table);
    std::size_t at = 0;
    for (const test::Row& article : core) {
      const std::vector<std::string> values = list_values(article[s.source].text);
      for (std::size_t p = 0; p < values.size(); ++p, ++at) {
        ASSERT_LT(at, rows.size());
        ASSERT_EQ(rows[at].at("NR"), article["NR"].text);
        ASSERT_EQ(rows[at].at(s.value), pad(std::string(cut_to_width(values[p], s.width)), s.width));
        ASSERT_EQ(rows[at].at(s.position), test::pad_left(std::to_string(p + 1), 4));
      }
    }
    EXPECT_EQ(at, rows.size());
    EXPECT_GT(at, 0u);
  }

  // One line per article with an abstract: its key, "| " and the abstract
  // that pass 2 joined.
  std::vector<std::string> expected;
  for (std::size_t k = 0; k < core.size(); ++k) {
    EXPECT_EQ(abstract_present(core[k]["AB"].text), articles[k].has_abstract) << core[k]["NR"].text;
    if (articles[k].has_abstract) expected.push_back(core[k]["NR"].text + "| " + std::string(trim_right(core[k]["AB"].text)));
  }
  std::string joined;
  for (const std::string& line : expected) joined += (joined.empty() ? "" : "\r\n") + line;
  EXPECT_GT(expected.size(), 0u);
  EXPECT_EQ(test::read_file("abstract.txt"), joined);
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExportEnd, test::real_exports(), test::real_export_test_name);

}  // namespace
}  // namespace zolm
