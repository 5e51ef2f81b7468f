// Passes 2 and 3 over the real exports: the joined fields, the people rows,
// the addresses and the author-address links, checked against the lines of
// "data2.txt" read independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import/pass3_addresses.h"
#include "import_fixture.h"
#include "support/real_exports.h"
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
  // Skips to the first line whose tag contains "PT"; with none, the export has no articles.
  std::size_t i = 0;
  while (i < lines.size() && tag_of(lines[i]).find("PT") == std::string::npos) ++i;
  std::vector<Lines> articles;
  if (i >= lines.size()) return articles;
  for (++i; i < lines.size(); ++i) {
    // A new article opens on the first line after that start and on each line following a "PT "
    // line. Start lines themselves are never stored, so [hdr, PT, A, B, PT, C] gives [[A, B],
    // [C]].
    if (articles.empty() || tag_of(lines[i - 1]) == "PT ") articles.emplace_back();
    if (tag_of(lines[i]) != "PT ") articles.back().push_back(lines[i]);
  }
  return articles;
}

using Person = std::tuple<std::string, double>;  // AU without trailing blanks, AUNR

// Per people tag, the rows an article's lines give.
std::map<std::string, std::vector<Person>> people_of(const Lines& article) {
  std::map<std::string, std::vector<Person>> rows;
  // Each AU, AF or EM line restarts the count at 1 and each following "   " line adds 1. Any other
  // tag ends the run, so its continuation lines are skipped.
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
    // The text is trimmed, cut to its first 80 bytes and trimmed again, matching the 80-wide AU
    // field the people tables store.
    rows[tag].emplace_back(std::string(trim_right(text.substr(0, 80))), n);
  }
  return rows;
}

// The joined value of a tag: its last occurrence's lines, each without its
// trailing blanks, separated by one blank (the last line whole); a line that
// ends in the marker "|||" is followed by the next line's text in place of
// the marker.
std::string joined_of(const Lines& article, const std::string& tag) {
  // A new line with the tag restarts the value, so only the last occurrence counts. "abc|||"
  // followed by "def" gives "abcdef"; "abc  " followed by "def" gives "abc def".
  std::string joined;
  bool joining = false;
  for (const std::string& line : article) {
    const std::string t = tag_of(line);
    if (t == tag) {
      joined = text_of(line);
      joining = true;
    } else if (t == "   " && joining) {
      // Only the text joined so far is trimmed; the line appended last keeps its trailing blanks.
      joined = std::string(trim_right(joined));
      if (joined.ends_with("|||")) {
        joined.resize(joined.size() - 3);
      } else {
        joined += ' ';
      }
      joined += text_of(line);
    } else {
      joining = false;
    }
  }
  return joined;
}

// The addresses of an article's "C1 " tags, numbered as in `cs`: each line
// with the pieces the normaliser broke it into, markers removed.
std::map<double, std::string> addresses_of(const Lines& article) {
  std::map<double, std::string> addresses;
  double n = 0;
  bool in_c1 = false;
  for (std::size_t i = 0; i < article.size(); ++i) {
    const std::string tag = tag_of(article[i]);
    // Numbering restarts at each "C1 " line, so a later C1 tag reuses numbers 1, 2, … and
    // overwrites the earlier addresses in the map.
    if (tag == "C1 ") {
      in_c1 = true;
      n = 0;
    } else if (tag != "   " || !in_c1) {
      in_c1 = false;
      continue;
    }
    std::string address(trim_right(text_of(article[i])));
    // The lines pulled in by a "|||" marker advance i, so they join their address and are not
    // counted as addresses of their own: "Univ X|||" then "Dept Y" gives one address "Univ XDept
    // Y".
    while (address.ends_with("|||") && i + 1 < article.size() && tag_of(article[i + 1]) == "   ") {
      address.resize(address.size() - 3);
      address += trim_right(text_of(article[++i]));
    }
    addresses[++n] = address;
  }
  return addresses;
}

// The names of an address's bracketed list.
std::vector<std::string> list_of(const std::string& address) {
  std::vector<std::string> names;
  // Only an address that begins with '[' and has a ']' has a list; any other address gives no
  // names.
  if (!address.starts_with('[') || address.find(']') == std::string::npos) return names;
  // The appended ';' makes the last name end like the others: "[A, B; C] Univ" gives "A, B" and
  // "C", both trimmed.
  const std::string list = address.substr(1, address.find(']') - 1) + ";";
  for (std::size_t from = 0, semicolon; (semicolon = list.find(';', from)) != std::string::npos;
       from = semicolon + 1) {
    names.emplace_back(trim_both(std::string_view(list).substr(from, semicolon - from)));
  }
  return names;
}

// Returns the text between the last two commas, or everything before the only comma, untrimmed; an
// address with no comma gives an empty string. Example: "U, Dept, City, Land" gives " City".
std::string element_before_last_comma(std::string_view cs) {
  const std::size_t last = cs.rfind(',');
  if (last == std::string_view::npos) return {};
  const std::string_view before = cs.substr(0, last);
  const std::size_t previous = before.rfind(',');
  return std::string(previous == std::string_view::npos ? before : before.substr(previous + 1));
}

std::map<std::string, std::vector<Person>> rows_by_article(test::TestServices& h, const char* table) {
  std::map<std::string, std::vector<Person>> rows;
  for (const test::Row& r : test::read_rows(h.services, table)) {
    // Rows are grouped by the trimmed article key in file order, each as the trimmed name and its
    // number, in the same form people_of builds.
    rows[std::string(trim_right(r["NR"].text))].emplace_back(std::string(trim_right(r["AU"].text)),
                                                             r["AUNR"].as_double());
  }
  return rows;
}

class RealExportPeople : public ::testing::TestWithParam<const char*> {};

TEST_P(RealExportPeople, JoinedFieldsPeopleAddressesAndLinks) {
  const std::filesystem::path source = test::real_export(GetParam());
  if (!std::filesystem::exists(source)) GTEST_SKIP() << test::real_export_missing(source);
  test::TempDir dir;
  std::filesystem::copy_file(source, "data.txt");
  test::TestServices h;
  normalise_file(h.services);
  test::create_import_tables(h.services, true);
  test::run_steps(h.services, import_lines, build_article_table, fill_long_fields_and_people,
                  build_addresses);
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
    const std::string key = test::article_key(k + 1);
    auto expected = people_of(articles[k]);
    for (const auto& [tag, table] : tables) {
      // Reading a missing key through operator[] yields an empty list, so an article without that
      // tag must have no rows in the table.
      EXPECT_EQ(stored[tag][key], expected[tag]) << key << " " << table;
    }
    struct Joined {
      const char* tag;
      const char* field;
      std::size_t width;
    };
    for (const Joined& j : {Joined{"TI ", "TI", 254}, Joined{"DE ", "DE", 254}, Joined{"ID ", "ID", 254},
                            Joined{"RP ", "RP", 254}, Joined{"SO ", "SO", 154}}) {
      // Joined fields are cut at their width and then padded. AB is compared whole and unpadded
      // below.
      EXPECT_EQ(core[k][j.field].text, pad(joined_of(articles[k], j.tag).substr(0, j.width), j.width))
          << key << " " << j.field;
    }
    EXPECT_EQ(core[k]["AB"].text, joined_of(articles[k], "AB ")) << key;
    // At least one DE value must be longer than 210 characters, or the joining of long keyword
    // lists is not covered by the data.
    if (std::string(trim_right(core[k]["DE"].text)).size() > 210) ++multi_line_keywords;
  }
  EXPECT_GT(multi_line_keywords, 0u);

  // Addresses: the rows of each article's "C1 " addresses carry their
  // numbers; every link points at such an address and at a full name of its
  // list.
  struct Address {
    std::string cs, country;
    bool reprint;
  };
  std::map<std::string, std::vector<Address>> cs;
  std::map<std::pair<std::string, double>, std::string> cs_by_number;
  for (const test::Row& r : test::read_rows(h.services, "cs.dbf")) {
    const std::string nr(trim_right(r["NR"].text));
    const double csnr = r["CSNR"].as_double();
    cs[nr].push_back(
        {std::string(trim_right(r["CS"].text)), std::string(trim_right(r["COUNTRY"].text)), csnr == 999});
    if (csnr != 999) cs_by_number[{nr, csnr}] = std::string(trim_right(r["CS"].text));
  }
  std::map<std::pair<std::string, double>, std::string> full_name;
  for (const auto& [nr, rows] : stored["AF "]) {
    // Full names keyed by article and AUNR; a link's AFNR is looked up here.
    for (const Person& p : rows) full_name[{nr, std::get<1>(p)}] = std::get<0>(p);
  }
  std::vector<std::map<double, std::string>> addresses;
  for (const Lines& article : articles) addresses.push_back(addresses_of(article));

  const auto links = test::read_rows(h.services, "csau.dbf");
  EXPECT_GT(links.size(), 0u);
  std::size_t single_name_links = 0;
  for (const test::Row& r : links) {
    const std::string nr(trim_right(r["NR"].text));
    const double afnr = r["AFNR"].as_double();
    const double csnr = r["CSNR"].as_double();
    ASSERT_NE(csnr, 999) << nr;
    EXPECT_TRUE(cs_by_number.count({nr, csnr})) << nr << " address " << csnr;
    ASSERT_TRUE(full_name.count({nr, afnr})) << nr << " full name " << afnr;
    // The article index comes from the key's digits: "n12" gives 11, the index into the addresses
    // read from the lines.
    const std::size_t k = std::stoul(nr.substr(1)) - 1;
    ASSERT_LT(k, addresses.size());
    const std::vector<std::string> names = list_of(addresses[k][csnr]);
    // The linked full name must be one of the names in the bracketed list of the address with that
    // number.
    EXPECT_NE(std::find(names.begin(), names.end(), full_name[{nr, afnr}]), names.end())
        << nr << " address " << csnr << ": " << full_name[{nr, afnr}];
    if (names.size() == 1) ++single_name_links;
  }
  EXPECT_GT(single_name_links, 0u);

  for (std::size_t k = 0; k < articles.size(); ++k) {
    for (const auto& [n, address] : addresses[k]) {
      // The expected CS is the text after ']', trimmed on both sides, or the whole address trimmed
      // on the left when it has no brackets. One trailing '.' is then dropped, so "[A] Univ X,
      // Land." gives "Univ X, Land".
      const std::string after =
          address.find(']') != std::string::npos && address.find('[') != std::string::npos
              ? std::string(trim_both(address.substr(address.find(']') + 1)))
              : std::string(trim_left(address));
      const std::string expected = after.ends_with('.') ? after.substr(0, after.size() - 1) : after;
      // operator[] inserts an empty entry for a number the table lacks, so a missing address fails
      // this comparison.
      EXPECT_EQ(cs_by_number[std::make_pair(test::article_key(k + 1), n)], expected)
          << test::article_key(k + 1) << " address " << n;
    }
  }

  // No reprint row left that repeats an earlier address of its article.
  for (const auto& [nr, rows] : cs) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].reprint) continue;
      for (std::size_t j = 0; j < i; ++j) {
        if (rows[j].reprint) continue;
        // A reprint row fails if it contains the element before the last comma of an earlier
        // numbered address of its article and names the same country.
        const std::string element = element_before_last_comma(pad(rows[j].cs, 254));
        EXPECT_FALSE(!element.empty() && rows[i].cs.find(element) != std::string::npos &&
                     rows[i].country == rows[j].country)
            << nr << ": " << rows[i].cs << " repeats " << rows[j].cs;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExportPeople, ::testing::Values("small-50.txt", "medium-500.txt"),
                         [](const auto& info) {
                           // Same naming as the import test: the part of the file name before its
                           // first '-'.
                           return std::string(info.param).substr(0, std::string(info.param).find('-'));
                         });

}  // namespace
}  // namespace zolm
