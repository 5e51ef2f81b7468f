/*
 * Exercises pass 3 of the import, which reads each article's C1 and RP addresses into `cs` and
 * links C1 addresses to the article's full names in `csau`. The helper `pass3_of` runs the line
 * import, pass 1 and pass 2, then either the whole `build_addresses` or only `read_addresses`, and
 * reads both tables back as tuples with trailing blanks trimmed. The reading alone stores each
 * address with COUNTRY left blank. The whole pass also cuts a final point, fills COUNTRY, drops
 * reprints that repeat the address before them and writes the links. C1 addresses are numbered
 * from 1 within each tag, and reprint rows carry CSNR 999.
 */
#include "import/pass3_addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "import/line_import.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import_fixture.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using Address = std::tuple<std::string, double, std::string, std::string>;  // NR, CSNR, CS, COUNTRY
using Link = std::tuple<std::string, double, double>;                       // NR, AFNR, CSNR

// Address rows of `cs` and link rows of `csau`, as read back after pass 3.
struct Tables {
  std::vector<Address> cs;
  std::vector<Link> csau;
};

// Drops the blank padding of a fixed-width text field.
std::string trimmed(const Value& v) { return std::string(trim_right(v.text)); }

// The passes up to pass 3 over these lines of "data2.txt"; `pass3` is the
// whole pass or only its reading of the addresses.
Tables pass3_of(test::TestServices& h, const std::string& data2,
                void (*pass3)(store::WorkAreas&) = build_addresses) {
  test::create_import_tables(h.services, true);
  test::write_file("data2.txt", data2);
  // The passes up to pass 2 run through `run_steps`; pass 3 is called below inside a `WorkAreas`
  // of its own.
  test::run_steps(h.services, import_lines, build_article_table, fill_long_fields_and_people);
  {
    store::WorkAreas areas(h.services);
    pass3(areas);
    // Only the whole pass is held to this end state: area 1 selected, and areas 1, 2, 3, 5, 8 and
    // 9 closed.
    if (pass3 == build_addresses) {
      EXPECT_EQ(areas.current_number(), 1);
      for (int area : {1, 2, 3, 5, 8, 9}) EXPECT_FALSE(areas.area(area).in_use()) << area;
    }
    areas.close_all();
  }
  Tables t;
  for (const test::Row& r : test::read_rows(h.services, "cs.dbf")) {
    t.cs.emplace_back(trimmed(r["NR"]), r["CSNR"].as_double(), trimmed(r["CS"]), trimmed(r["COUNTRY"]));
  }
  for (const test::Row& r : test::read_rows(h.services, "csau.dbf")) {
    t.csau.emplace_back(trimmed(r["NR"]), r["AFNR"].as_double(), r["CSNR"].as_double());
  }
  return t;
}

TEST(Pass3, ReprintAddresses) {
  struct Case {
    const char* name;
    std::string lines;    // the "RP " line and what follows it
    const char* written;  // CS as the reading writes it; nullptr: no row
    const char* cs;       // after the country step
    const char* country;
  };
  // Reading drops everything up to the closing parenthesis and the comma and blank after it. It
  // joins a continuation line with a blank, dropping its first three characters whatever the third
  // is, or with nothing after the marker. It drops a last element that the element before it ends
  // with. The doubled test runs before the final point is cut, so "Austria, Austria." keeps both.
  // A text without a comma gives no row. Luxembourg is exempt from both rules, as the two
  // Luxembourg cases show. The country step cuts the final point and takes the last comma element
  // as COUNTRY, or the whole text when there is no comma.
  const Case cases[] = {
      {"an address ending in a point",
       "RP Author, A (reprint author), Univ A, Dept B, Oxford OX1 3TA, England.\r\n",
       "Univ A, Dept B, Oxford OX1 3TA, England.", "Univ A, Dept B, Oxford OX1 3TA, England", "England"},
      {"a doubled country",
       "RP Author, A (reprint author), Univ A, Inst B, A-1090 Vienna, Austria, Austria\r\n",
       "Univ A, Inst B, A-1090 Vienna, Austria", "Univ A, Inst B, A-1090 Vienna, Austria", "Austria"},
      {"a final point spoils the doubled test",
       "RP Author, A (reprint author), Univ A, Inst B, A-1090 Vienna, Austria, Austria.\r\n",
       "Univ A, Inst B, A-1090 Vienna, Austria, Austria.", "Univ A, Inst B, A-1090 Vienna, Austria, Austria",
       "Austria"},
      {"a continuation line joined with a blank",
       "RP Author, A (reprint author), Univ A, Dept B,\r\n   Boston, MA 02115 USA.\r\n",
       "Univ A, Dept B, Boston, MA 02115 USA.", "Univ A, Dept B, Boston, MA 02115 USA", "USA"},
      {"a broken piece joined without anything between",
       "RP Author, A (reprint author), Univ A, Dept B, Bost|||\r\n   on, MA 02115 USA.\r\n",
       "Univ A, Dept B, Boston, MA 02115 USA.", "Univ A, Dept B, Boston, MA 02115 USA", "USA"},
      {"a line beginning with two blanks continues it",
       "RP Author, A (reprint author), Univ A, Dept B,\r\n  xBoston, MA 02115 USA.\r\n",
       "Univ A, Dept B, Boston, MA 02115 USA.", "Univ A, Dept B, Boston, MA 02115 USA", "USA"},
      {"the Luxembourg exception", "RP Author, A (reprint author), Inst A, L-1511 Luxembourg, Luxembourg\r\n",
       "Inst A, L-1511 Luxembourg, Luxembourg", "Inst A, L-1511 Luxembourg, Luxembourg", "Luxembourg"},
      {"an element merely ending with the last one loses it",
       "RP Author, A (reprint author), Univ A, Sch B, Sydney, NSW 2052, New South Wales, Wales\r\n",
       "Univ A, Sch B, Sydney, NSW 2052, New South Wales", "Univ A, Sch B, Sydney, NSW 2052, New South Wales",
       "New South Wales"},
      {"a final comma is dropped", "RP Author, A (reprint author), Univ A, Dept B,\r\n", "Univ A, Dept B",
       "Univ A, Dept B", "Dept B"},
      {"no comma: no row", "RP Anonymous\r\n", nullptr, nullptr, nullptr},
      {"no comma but Luxembourg", "RP Inst A Luxembourg\r\n", "Inst A Luxembourg", "Inst A Luxembourg",
       "Inst A Luxembourg"},
      {"without a closing parenthesis nothing is cut", "RP Univ A, Paris, France\r\n",
       "Univ A, Paris, France", "Univ A, Paris, France", "France"},
  };
  for (const Case& c : cases) {
    // Each case runs twice, comparing the reading alone against the whole pass.
    for (const bool whole : {false, true}) {
      test::TempDir dir;
      test::TestServices h;
      const Tables t =
          pass3_of(h, "FN x\r\nPT J\r\n" + c.lines + "ER\r\n", whole ? build_addresses : read_addresses);
      // No row from the reading means no row after the whole pass either.
      if (c.written == nullptr) {
        EXPECT_TRUE(t.cs.empty()) << c.name;
        continue;
      }
      // Read alone, the text keeps its final point and COUNTRY stays blank; in both modes the
      // reprint row's number is 999.
      const Address expected =
          whole ? Address{"n1", 999, c.cs, c.country} : Address{"n1", 999, c.written, ""};
      EXPECT_EQ(t.cs, std::vector<Address>{expected}) << c.name << (whole ? "" : ", as read");
      EXPECT_TRUE(h.errors.raised.empty()) << c.name;
    }
  }
}

// A reprint text that names the reprint or corresponding author twice or
// more is cut at every ".; " into entries, each read as a reprint address of
// its own; any other reprint text stays one address.
TEST(Pass3, ReprintLinesNamingSeveralAuthors) {
  struct Case {
    const char* name;
    std::string lines;               // of the article
    std::vector<Address> expected;   // after the whole step
  };
  // An entry is dropped when it repeats the article's C1 address before it, and equal entries are
  // not dropped against each other. A broken phrase is counted after its pieces are joined, so it
  // counts once.
  const Case cases[] = {
      {"one author", "RP Lee, K (corresponding author), Univ A, Dept B, Pohang, South Korea.\r\n",
       {{"n1", 999, "Univ A, Dept B, Pohang, South Korea", "South Korea"}}},
      {"two authors",
       "RP Lee, K (corresponding author), Univ A, Dept B, Pohang, South Korea.; Kim, J (corresponding "
       "author), Univ C, Seoul, South Korea.\r\n",
       {{"n1", 999, "Univ A, Dept B, Pohang, South Korea", "South Korea"},
        {"n1", 999, "Univ C, Seoul, South Korea", "South Korea"}}},
      {"three entries over two pieces, older phrasing, one author twice",
       "RP Brumm, A (reprint author), Griffith Univ, Nathan, Qld 4111, Australia.; Brumm, A (reprint |||\r\n"
       "   author), Univ Wollongong, Sch Earth, Wollongong, NSW 2522, Australia.; Berg, G (reprint author), "
       "Univ Leiden, Leiden, Netherlands.\r\n",
       {{"n1", 999, "Griffith Univ, Nathan, Qld 4111, Australia", "Australia"},
        {"n1", 999, "Univ Wollongong, Sch Earth, Wollongong, NSW 2522, Australia", "Australia"},
        {"n1", 999, "Univ Leiden, Leiden, Netherlands", "Netherlands"}}},
      {"both phrasings count together",
       "RP Lee, K (reprint author), Univ A, Boston, MA 02115 USA.; Kim, J (corresponding author), Univ C, "
       "Paris, France.\r\n",
       {{"n1", 999, "Univ A, Boston, MA 02115 USA", "USA"}, {"n1", 999, "Univ C, Paris, France", "France"}}},
      {"each entry gets the doubled-country step",
       "RP Lee, K (corresponding author), Univ A, Vienna, Austria.; Kim, J (corresponding author), Univ C, "
       "Graz, Austria, Austria\r\n",
       {{"n1", 999, "Univ A, Vienna, Austria", "Austria"}, {"n1", 999, "Univ C, Graz, Austria", "Austria"}}},
      {"a phrase broken by the normaliser counts once",
       "RP Lee, K (corresp|||\r\n   onding author), Univ A, Seoul, South Korea.; Kim, J (corresponding "
       "author), Univ C, Busan, South Korea.\r\n",
       {{"n1", 999, "Univ A, Seoul, South Korea", "South Korea"},
        {"n1", 999, "Univ C, Busan, South Korea", "South Korea"}}},
      {"an entry that leaves nothing address-like gives no row",
       "RP Lee, K (corresponding author), Univ A, Seoul, South Korea.; Anonymous (corresponding author)\r\n",
       {{"n1", 999, "Univ A, Seoul, South Korea", "South Korea"}}},
      {"two names before one phrase: one address",
       "RP Lee, K; Kim, J (reprint author), Univ A, Seoul, South Korea.\r\n",
       {{"n1", 999, "Univ A, Seoul, South Korea", "South Korea"}}},
      {"one phrase: a \".; \" inside is not cut",
       "RP Lee, K (corresponding author), Univ A.; Dept B, Seoul, South Korea.\r\n",
       {{"n1", 999, "Univ A.; Dept B, Seoul, South Korea", "South Korea"}}},
      {"only \".; \" cuts: \"; \" alone does not",
       "RP Lee, K (corresponding author), Univ A, Seoul, South Korea; Kim, J (corresponding author), Univ C, "
       "Busan, South Korea.\r\n",
       {{"n1", 999, "Univ A, Seoul, South Korea; Kim, J (corresponding author), Univ C, Busan, South Korea",
         "South Korea"}}},
      {"an entry repeating an address of the article goes, the other stays",
       "C1 [Lee, K] Univ A, Dept B, Pohang, South Korea.\r\n"
       "RP Lee, K (corresponding author), Univ A, Dept B, Pohang, South Korea.; Kim, J (corresponding "
       "author), Univ C, Seoul, South Korea.\r\n",
       {{"n1", 1, "Univ A, Dept B, Pohang, South Korea", "South Korea"},
        {"n1", 999, "Univ C, Seoul, South Korea", "South Korea"}}},
      {"the second entry repeats the address",
       "C1 [Kim, J] Univ C, Seoul, South Korea.\r\n"
       "RP Lee, K (corresponding author), Univ A, Dept B, Pohang, South Korea.; Kim, J (corresponding "
       "author), Univ C, Seoul, South Korea.\r\n",
       {{"n1", 1, "Univ C, Seoul, South Korea", "South Korea"},
        {"n1", 999, "Univ A, Dept B, Pohang, South Korea", "South Korea"}}},
      {"two authors at one address: both entries stay",
       "RP Lee, K (corresponding author), Univ A, Paris, France.; Kim, J (corresponding author), Univ A, "
       "Paris, France.\r\n",
       {{"n1", 999, "Univ A, Paris, France", "France"}, {"n1", 999, "Univ A, Paris, France", "France"}}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    const Tables t = pass3_of(h, "FN x\r\nPT J\r\n" + c.lines + "ER\r\n");
    EXPECT_EQ(t.cs, c.expected) << c.name;
    EXPECT_TRUE(h.errors.raised.empty()) << c.name;
  }
}

// One article with two full names, two C1 lines with name lists, and a reprint repeating the first
// C1 address; shared by the two tests below.
const char* const kWorkedArticle =
    "FN x\r\n"
    "PT J\r\n"
    "AF Author, Anna\r\n"
    "   Writer, Bob\r\n"
    "C1 [Author, Anna; Writer, Bob] Univ A, Dept B, Boston, MA 02115 USA.\r\n"
    "   [Writer, Bob] Univ C, Inst D, Paris, France.\r\n"
    "RP Author, A (reprint author), Univ A, Dept B, Boston, MA 02115 USA.\r\n"
    "ER\r\n";

TEST(Pass3, WorkedArticleAsRead) {
  test::TempDir dir;
  test::TestServices h;
  const Tables t = pass3_of(h, kWorkedArticle, read_addresses);
  // As read: final points kept, COUNTRY blank, and the reprint row still present after the C1
  // rows.
  EXPECT_EQ(t.cs, (std::vector<Address>{{"n1", 1, "Univ A, Dept B, Boston, MA 02115 USA.", ""},
                                        {"n1", 2, "Univ C, Inst D, Paris, France.", ""},
                                        {"n1", 999, "Univ A, Dept B, Boston, MA 02115 USA.", ""}}));
}

// The reprint row goes: the first address's element before its last comma
// (" Boston") stands in it and the countries are equal. The second address
// names a single author and is linked as well.
TEST(Pass3, WorkedArticle) {
  test::TempDir dir;
  test::TestServices h;
  const Tables t = pass3_of(h, kWorkedArticle);
  EXPECT_EQ(t.cs, (std::vector<Address>{{"n1", 1, "Univ A, Dept B, Boston, MA 02115 USA", "USA"},
                                        {"n1", 2, "Univ C, Inst D, Paris, France", "France"}}));
  // Links are (NR, AFNR, CSNR): both names of the first list go to address 1 in list order, then
  // Writer, Bob goes to address 2.
  EXPECT_EQ(t.csau, (std::vector<Link>{{"n1", 1, 1}, {"n1", 2, 1}, {"n1", 2, 2}}));
  EXPECT_TRUE(h.errors.raised.empty());
}

TEST(Pass3, WorkedLinksOfArticleFiveNotArticleNine) {
  std::string data2 = "FN x\r\n";
  for (int k = 1; k <= 9; ++k) {
    data2 += "PT J\r\n";
    if (k == 5) {
      data2 +=
          "AF Author, Anna\r\n"
          "   Writer, Bob\r\n"
          "C1 Univ Z, Town, Land.\r\n"
          "   [Author, Anna; Writer, Bob] Univ A, City, Country.\r\n";
    }
    // Article 9 holds Author, Anna as its third full name, so a lookup that strayed past article 5
    // would give AFNR 3.
    if (k == 9) data2 += "AF Other, One\r\n   Someone, Two\r\n   Author, Anna\r\n";
    data2 += "ER\r\n";
  }
  test::TempDir dir;
  test::TestServices h;
  const Tables t = pass3_of(h, data2);
  // Address 1 has no list and gets no link; both names of address 2 match article 5's own rows 1
  // and 2.
  EXPECT_EQ(t.csau, (std::vector<Link>{{"n5", 1, 2}, {"n5", 2, 2}}));
  EXPECT_EQ(t.cs, (std::vector<Address>{{"n5", 1, "Univ Z, Town, Land", "Land"},
                                        {"n5", 2, "Univ A, City, Country", "Country"}}));
}

TEST(Pass3, AddressesOfTheC1Tag) {
  struct Case {
    const char* name;
    std::string lines;  // of the first article, after its full names Author, Anna and Writer, Bob
    std::vector<Address> cs;
    std::vector<Link> csau;
  };
  // Every case's article starts with the full names Author, Anna (1) and Writer, Bob (2), so AFNR
  // is a name's place in that list. A bracketed list is taken off the address and each name in it
  // is looked up. The marker joins pieces of one address, even inside the list, while each
  // unmarked continuation line starts a new address.
  const Case cases[] = {
      {"a list with a single name is linked",
       "C1 [Writer, Bob] Univ A, City, Country.\r\n",
       {{"n1", 1, "Univ A, City, Country", "Country"}},
       {{"n1", 2, 1}}},
      {"a \"[\" without \"]\" stays in the address and runs no lookup",
       "C1 [Author, Anna; Writer, Bob Univ A, City, Country.\r\n",
       {{"n1", 1, "[Author, Anna; Writer, Bob Univ A, City, Country", "Country"}},
       {}},
      {"an empty bracketed list runs no lookup",
       "C1 [] Univ A, City, Country.\r\n",
       {{"n1", 1, "Univ A, City, Country", "Country"}},
       {}},
      {"an empty line and an empty continuation line each give a blank address",
       "C1 \r\n   \r\n",
       {{"n1", 1, "", ""}, {"n1", 2, "", ""}},
       {}},
      {"a list broken into three pieces is one address",
       "C1 [Author, Anna; Wri|||\r\n   ter, Bob] Univ A, De|||\r\n   pt B, Paris, France.\r\n"
       "   Univ C, Rome, Italy.\r\n",
       {{"n1", 1, "Univ A, Dept B, Paris, France", "France"}, {"n1", 2, "Univ C, Rome, Italy", "Italy"}},
       {{"n1", 1, 1}, {"n1", 2, 1}}},
      {"an address without a list broken into three pieces is one address",
       "C1 Univ A, De|||\r\n   pt B, Bos|||\r\n   ton, MA 02115 USA.\r\n   Univ C, Rome, Italy.\r\n",
       {{"n1", 1, "Univ A, Dept B, Boston, MA 02115 USA", "USA"}, {"n1", 2, "Univ C, Rome, Italy", "Italy"}},
       {}},
      {"an address without a list broken into two pieces",
       "C1 Univ A, Ro|||\r\n   me, Italy.\r\n   Univ C, Paris, France.\r\n",
       {{"n1", 1, "Univ A, Rome, Italy", "Italy"}, {"n1", 2, "Univ C, Paris, France", "France"}},
       {}},
      {"an empty continuation piece ends the join",
       "C1 Univ A, Ro|||\r\n   me, Italy.|||\r\n   \r\n   Univ C, Paris, France.\r\n",
       {{"n1", 1, "Univ A, Rome, Italy", "Italy"}, {"n1", 2, "Univ C, Paris, France", "France"}},
       {}},
      {"a join that meets a tagged line leaves it to the main loop",
       "C1 Univ A, Ro|||\r\n   me, Italy.|||\r\nC1 Univ C, Paris, France.\r\n",
       {{"n1", 1, "Univ A, Rome, Italy", "Italy"}, {"n1", 1, "Univ C, Paris, France", "France"}},
       {}},
      {"every continuation line is an address of its own, with or without a list",
       "C1 [Writer, Bob] Univ A, X, Y.\r\n   Univ B, Z, W.\r\n   [Author, Anna] Univ C, P, Q.\r\n",
       {{"n1", 1, "Univ A, X, Y", "Y"}, {"n1", 2, "Univ B, Z, W", "W"}, {"n1", 3, "Univ C, P, Q", "Q"}},
       {{"n1", 2, 1}, {"n1", 1, 3}}},
      {"a line of two blanks and another character ends the addresses and is passed over",
       "C1 Univ A, X, Y.\r\n  xUniv B, Z, W.\r\n   Univ C, P, Q.\r\n",
       {{"n1", 1, "Univ A, X, Y", "Y"}},
       {}},
      {"a second C1 tag numbers from 1 again",
       "C1 Univ A, X, Y.\r\nPY 2001\r\nC1 Univ B, Z, W.\r\n",
       {{"n1", 1, "Univ A, X, Y", "Y"}, {"n1", 1, "Univ B, Z, W", "W"}},
       {}},
      {"two RP tags give two reprint rows",
       "RP Univ A, X, Y.\r\nRP Univ B, Z, W.\r\n",
       {{"n1", 999, "Univ A, X, Y", "Y"}, {"n1", 999, "Univ B, Z, W", "W"}},
       {}},
      {"no C1 and no RP lines", "TI A title\r\n", {}, {}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    // An empty second article follows each case and must add no rows.
    const Tables t = pass3_of(
        h, "FN x\r\nPT J\r\nAF Author, Anna\r\n   Writer, Bob\r\n" + c.lines + "ER\r\nPT J\r\nER\r\n");
    EXPECT_EQ(t.cs, c.cs) << c.name;
    EXPECT_EQ(t.csau, c.csau) << c.name;
    EXPECT_TRUE(h.errors.raised.empty()) << c.name;
  }
}

// Data that holds the marker itself: the join after it meets the next
// article's start line, which must stay the start of that article.
TEST(Pass3, AJoinNeverTakesAnArticleStartLine) {
  const char* const cases[] = {
      "C1 Univ A, Rome, Italy|||\r\n",
      "C1 [Author, Anna] Univ A, Rome, Italy|||\r\n",
  };
  for (const char* c1 : cases) {
    test::TempDir dir;
    test::TestServices h;
    // No ER between the articles: the marker line is directly followed by the next PT J.
    const Tables t = pass3_of(h, std::string("FN x\r\nPT J\r\nAF Author, Anna\r\n") + c1 +
                                     "PT J\r\nC1 Univ B, Paris, France.\r\nER\r\n");
    // The dangling marker is dropped from the first address, and the second article keeps its own
    // key n2 and numbering from 1.
    EXPECT_EQ(t.cs, (std::vector<Address>{{"n1", 1, "Univ A, Rome, Italy", "Italy"},
                                          {"n2", 1, "Univ B, Paris, France", "France"}}))
        << c1;
  }
}

// Lines before the first article start line belong to no article, and an
// export whose only article start line is its last line leaves `core` empty:
// no address is written either way.
TEST(Pass3, LinesOutsideAnyArticleGiveNoAddress) {
  for (const char* data2 : {"FN x\r\nC1 Univ A, Rome, Italy.\r\nRP Univ A, Rome, Italy.\r\nPT J\r\nER\r\n",
                            "FN x\r\nC1 [Author, Anna; Writer, Bob] Univ A, Rome, Italy.\r\nPT J\r\n"}) {
    test::TempDir dir;
    test::TestServices h;
    const Tables t = pass3_of(h, data2);
    EXPECT_TRUE(t.cs.empty()) << data2;
    EXPECT_TRUE(t.csau.empty()) << data2;
    EXPECT_TRUE(h.errors.raised.empty()) << data2;
  }
}

TEST(Pass3, CountryRules) {
  struct Case {
    const char* address;
    const char* cs;
    const char* country;
  };
  // The final point is cut once only, so "Land.." keeps one. A last element such as "MA 02115" or
  // "NY 10021" gives COUNTRY USA. A text without a comma is its own country.
  const Case cases[] = {
      {"Univ A, Boston, MA 02115 USA.", "Univ A, Boston, MA 02115 USA", "USA"},
      {"Univ A, Boston, MA 02115", "Univ A, Boston, MA 02115", "USA"},
      {"Univ A, New York, NY 10021", "Univ A, New York, NY 10021", "USA"},
      {"Univ A, Beijing, Peoples R China.", "Univ A, Beijing, Peoples R China", "Peoples R China"},
      {"Univ A, London, UK", "Univ A, London, UK", "UK"},
      {"Univ A, Somewhere, Land..", "Univ A, Somewhere, Land.", "Land."},
      {"Univ A Nowhere", "Univ A Nowhere", "Univ A Nowhere"},
      {"Univ A, Ann Arbor, MI 48104 USA", "Univ A, Ann Arbor, MI 48104 USA", "USA"},
      {"Univ A, Toronto, ON M5G 0A3, Canada.", "Univ A, Toronto, ON M5G 0A3, Canada", "Canada"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    // One C1 line in one article, so the single row is n1 with CSNR 1.
    const Tables t = pass3_of(h, std::string("PT J\r\nC1 ") + c.address + "\r\nER\r\n");
    EXPECT_EQ(t.cs, (std::vector<Address>{{"n1", 1, c.cs, c.country}})) << c.address;
  }
}

TEST(Pass3, RepeatedReprints) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<double> kept;  // CSNR of the rows that stay, in record order
  };
  // A reprint goes when the C1 address just before it has an element that occurs in the reprint
  // and the two countries are equal. The element is the text between that address's last two
  // commas with its leading blank, or all the text before its only comma. For example, " Boston"
  // is not found in "Dept B,Boston", so that reprint stays.
  const Case cases[] = {
      {"the same address and country",
       "C1 Univ A, Dept B, Boston, MA 02115 USA.\r\nRP Univ A, Dept B, Boston, MA 02115 USA.\r\n",
       {1}},
      {"another city of the same country stays",
       "C1 Univ A, Dept B, Boston, MA 02115 USA.\r\nRP Univ A, Cambridge, MA 02139 USA.\r\n",
       {1, 999}},
      {"a reprint before the addresses stays",
       "RP Univ A, Dept B, Boston, MA 02115 USA.\r\n"
       "C1 Univ A, Dept B, Boston, MA 02115 USA.\r\n",
       {999, 1}},
      {"a second reprint equal to the first stays",
       "RP Univ A, Dept B, Paris, France.\r\nRP Univ A, Dept B, Paris, France.\r\n",
       {999, 999}},
      {"the same element, another country",
       "C1 Univ A, Paris, France.\r\nRP Univ A, Paris, Texas.\r\n",
       {1, 999}},
      {"an address without a comma compares nothing", "C1 Univ A\r\nRP Univ B, Univ A\r\n", {1, 999}},
      {"one comma: the whole text before it is the element",
       "C1 Univ A, France.\r\nRP Author, A (reprint author), Univ A, Paris, France.\r\n",
       {1}},
      {"the element keeps its leading blank",
       "C1 Univ A, Dept B, Boston, MA 02115 USA.\r\nRP Univ A, Dept B,Boston, MA 02115 USA.\r\n",
       {1, 999}},
      {"a reprint between two addresses is compared with the one before it only",
       "C1 Univ A, Paris, France.\r\nRP Univ B, Rome, Italy.\r\nPY 2001\r\nC1 Univ B, Rome, Italy.\r\n",
       {1, 999, 1}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    // A later article with the same addresses keeps its own rows.
    const Tables t = pass3_of(
        h, "PT J\r\n" + c.lines + "ER\r\nPT J\r\nRP Univ A, Dept B, Boston, MA 02115 USA.\r\nER\r\n");
    std::vector<double> kept;
    // Only the first article's rows count; their CSNRs show which stayed.
    for (const Address& a : t.cs) {
      if (std::get<0>(a) == "n1") kept.push_back(std::get<1>(a));
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    ASSERT_FALSE(t.cs.empty());
    // The second article's reprint matches the first article's C1 address yet is kept: the
    // comparison does not reach across articles.
    EXPECT_EQ(t.cs.back(), (Address{"n2", 999, "Univ A, Dept B, Boston, MA 02115 USA", "USA"})) << c.name;
  }
}

TEST(Pass3, EmptiesTheAddressAndLinkTablesFirst) {
  test::TempDir dir;
  test::TestServices h;
  test::create_import_tables(h.services, true);
  // Stale rows keyed n7 are put in both tables before any step runs.
  for (const char* table : {"cs.dbf", "csau.dbf"}) {
    auto t = store::TableFile::open(h.services, table);
    t->append_blank();
    t->write_field(1, Value::of_text("n7"));
  }
  test::write_file("data2.txt", "PT J\r\nC1 Univ A, X, Y\r\nER\r\n");
  test::run_steps(h.services, import_lines, build_article_table, fill_long_fields_and_people,
                  build_addresses);
  const auto cs = test::read_rows(h.services, "cs.dbf");
  // Only the fresh row remains in `cs`, and `csau` stays empty because the address has no name
  // list.
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0]["NR"].text, test::pad("n1", 8));
  EXPECT_TRUE(test::read_rows(h.services, "csau.dbf").empty());
  // The run also leaves the index files au8.ntx, au9.ntx and nr.ntx on disk.
  for (const char* index : {"au8.ntx", "au9.ntx", "nr.ntx"})
    EXPECT_TRUE(std::filesystem::exists(index)) << index;
}

}  // namespace
}  // namespace zolm
