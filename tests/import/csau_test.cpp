#include "import/csau.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "import_fixture.h"
#include "import/pass3_addresses.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

struct Person {
  std::string nr;
  std::string name;
  int aunr;
};

using Link = std::tuple<std::string, double, double>;  // NR, AFNR, CSNR

void fill(test::TestServices& h, const char* table, const std::vector<Person>& rows) {
  auto t = store::TableFile::create(h.services, table, test::au_fields());
  for (const Person& p : rows) {
    t->append_blank();
    t->write_field(1, Value::of_text(p.nr));
    t->write_field(2, Value::of_text(p.name));
    t->write_field(3, Value::of_whole(p.aunr));
  }
}

std::vector<Link> links_in(test::TestServices& h) {
  std::vector<Link> links;
  for (const test::Row& r : test::read_rows(h.services, "csau.dbf")) {
    links.emplace_back(std::string(trim_right(r["NR"].text)), r["AFNR"].as_double(), r["CSNR"].as_double());
  }
  return links;
}

// The tables filled, and `af` (area 8) and `au` (area 9) under their orders
// as pass 3 leaves them for CSAU.
void prepare(test::TestServices& h, store::WorkAreas& areas, const std::vector<Person>& af,
             const std::vector<Person>& au) {
  fill(h, "af.dbf", af);
  fill(h, "au.dbf", au);
  store::TableFile::create(h.services, "csau.dbf", test::csau_fields());
  open_name_orders(areas);
  areas.select(1);
}

// One run of CSAU for the list of address `n` of article `vnr`.
std::vector<Link> run_csau(test::TestServices& h, const std::vector<Person>& af,
                           const std::vector<Person>& au, const std::string& vcsau,
                           const std::string& vnr = "n2", std::int64_t n = 1) {
  {
    store::WorkAreas areas(h.services);
    prepare(h, areas, af, au);
    CsauVariables v{vcsau, test::pad(vnr, 8), n};
    CSAU(areas, v);
    EXPECT_EQ(areas.current_number(), 5);
    EXPECT_FALSE(contains(v.vcsau, ";"));
    areas.close_all();
  }
  EXPECT_TRUE(h.errors.raised.empty());
  return links_in(h);
}

// The full names of article n2 (and of its neighbours n1 and n3).
const std::vector<Person> kFullNames = {
    {"n1", "Author, Anna", 1}, {"n2", "Author, Anna", 1}, {"n2", "Writer, Bob", 2}, {"n2", "Author, Anna", 3},
    {"n3", "Writer, Bob", 1},  {"n2", "Other, Olga", 4},  {"n1", "Third, Tom", 2},
};

// Author names of n2 that would link (with AUNR 9) if a name that `af` holds
// fell back to them.
const std::vector<Person> kAuthorNames = {
    {"n2", "AUTHOR, A", 9}, {"n2", "THIRD, TOM", 9}, {"n2", "WRITER, BOB", 9}};

TEST(Csau, LinksEachNameOfTheListToTheArticlesRowsOfThatExactName) {
  struct Case {
    const char* name;
    std::string vcsau;
    std::vector<Link> links;
  };
  const Case cases[] = {
      {"two names, in list order; blanks after a semicolon are ignored",
       "[Writer, Bob;   Other, Olga",
       {{"n2", 2, 1}, {"n2", 4, 1}}},
      {"a name that stands twice in the article is linked twice",
       "[Author, Anna",
       {{"n2", 1, 1}, {"n2", 3, 1}}},
      {"a name whose rows belong to other articles only links nothing",
       "[Author, Anna; Third, Tom",
       {{"n2", 1, 1}, {"n2", 3, 1}}},
      {"two semicolons in a row give an empty name that links nothing",
       "[Writer, Bob;; Other, Olga",
       {{"n2", 2, 1}, {"n2", 4, 1}}},
      {"a semicolon before the closing bracket", "[Writer, Bob;", {{"n2", 2, 1}}},
      {"a name that only begins like a full name finds it but links nothing", "[Author, A", {}},
      {"names compare with their case: a name in lower case is missing from af",
       "[writer, bob",
       {{"n2", 9, 1}}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    EXPECT_EQ(run_csau(h, kFullNames, kAuthorNames, c.vcsau), c.links) << c.name;
  }
}

TEST(Csau, LinksCarryTheAddressNumberAndTheArticleKey) {
  test::TempDir dir;
  test::TestServices h;
  EXPECT_EQ(run_csau(h, kFullNames, {}, "[Writer, Bob", "n3", 7), (std::vector<Link>{{"n3", 1, 7}}));
}

TEST(Csau, ANameLongerThanTheStoredNamesIsNeverLinked) {
  test::TempDir dir;
  test::TestServices h;
  const std::string name(90, 'L');
  EXPECT_TRUE(run_csau(h, {{"n2", name, 1}}, {{"n2", name, 1}}, "[" + name).empty());
}

// A name that `af` does not hold at all is looked up in `au` by the upper-cased
// surname, comma, blank and first two letters of the given name.
TEST(Csau, ANameMissingFromTheFullNamesFallsBackToTheAuthorNames) {
  struct Case {
    const char* name;
    std::vector<Person> au;
    std::string vcsau;
    std::vector<Link> links;
  };
  const Case cases[] = {
      {"the first row of the article whose upper-cased name begins with the key",
       {{"n1", "Writer, Bob", 1},
        {"n2", "Author, A", 1},
        {"n2", "WRITER, BOB", 2},
        {"n2", "Writer, Boris", 3}},
       "[Writer, Bobby",
       {{"n2", 2, 1}}},
      {"a name equal to the key", {{"n2", "Writer, Bo", 5}}, "[Writer, Bob", {{"n2", 5, 1}}},
      {"rows of other articles only",
       {{"n1", "Writer, Bob", 1}, {"n3", "Writer, Bob", 1}},
       "[Writer, Bob",
       {}},
      {"author names in initials do not share the key", {{"n2", "Writer, B", 2}}, "[Writer, Bob", {}},
      {"a name without a comma and blank keeps its first three characters",
       {{"n2", "Smith, J", 1}, {"n2", "Consortium X", 2}},
       "[Consortium",
       {{"n2", 2, 1}}},
      {"the next name is looked up in the full names again",
       {{"n2", "Newman, Ned", 7}},
       "[Newman, Ned; Author, Anna; Nobody, N",
       {{"n2", 7, 1}, {"n2", 1, 1}}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestServices h;
    EXPECT_EQ(run_csau(h, {{"n2", "Author, Anna", 1}}, c.au, c.vcsau), c.links) << c.name;
  }
}

// An empty name seeks the first key of au8: a blank full name (an empty line
// under "AF ") sorts first and is linked while names stay blank.
TEST(Csau, AnEmptyNameLinksTheArticlesBlankFullNames) {
  test::TempDir dir;
  test::TestServices h;
  const std::vector<Person> af = {
      {"n1", "", 1}, {"n2", "Writer, Bob", 1}, {"n2", "", 2}, {"n2", "", 3}, {"n2", "Author, Anna", 4}};
  EXPECT_EQ(run_csau(h, af, {}, "[Writer, Bob;; Author, Anna"),
            (std::vector<Link>{{"n2", 1, 1}, {"n2", 2, 1}, {"n2", 3, 1}, {"n2", 4, 1}}));
}

TEST(Csau, WithoutFullNamesAnEmptyNameLinksNothing) {
  test::TempDir dir;
  test::TestServices h;
  EXPECT_TRUE(run_csau(h, {}, {{"n2", "Author, A", 1}}, "[;").empty());
}

// A keyboard check that notes the innermost routine whenever it is asked.
class FrameSpy final : public KeyboardCheck {
 public:
  explicit FrameSpy(const CallFrames& frames) : frames_(frames) {}
  void check() override {
    const CallFrame& f = frames_.frames().back();
    seen.push_back(f.name + (f.program_routine ? " in zolm" : ""));
  }
  std::vector<std::string> seen;

 private:
  const CallFrames& frames_;
};

TEST(Csau, RunsInItsOwnFrame) {
  test::TempDir dir;
  test::TestServices h;
  FrameSpy spy(h.frames);
  Services services{h.errors, h.frames, spy};
  {
    FrameGuard main(h.frames, "MAIN", true);
    store::WorkAreas areas(services);
    prepare(h, areas, kFullNames, {});
    CsauVariables v{"[Writer, Bob", test::pad("n2", 8), 1};
    CSAU(areas, v);
    ASSERT_FALSE(spy.seen.empty());
    EXPECT_EQ(spy.seen.front(), "CSAU in zolm");
    EXPECT_EQ(h.frames.frames().size(), 1u);
    areas.close_all();
  }
}

}  // namespace
}  // namespace zolm
