#include "import/csau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "import_fixture.h"
#include "import/pass3_addresses.h"
#include "store/table_ops.h"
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
    EXPECT_EQ(areas.current_number(), 1);  // the caller's area again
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

// Pass 3 runs CSAU with its state, which starts each walk at the article's
// first row of the name and looks a name `af` lacks up among the article's
// own rows of `au`; the links must be exactly those of the walks over every
// row of the name and of the key. Names are drawn from a small pool, so that
// they repeat across many articles, with names that only begin like a stored
// one, names longer than the stored ones, empty names and names `af` lacks;
// an article's author names may share a key in another case and sort in
// another order than they stand in.
struct Address {
  std::string vnr;
  std::int64_t n;
  std::string vcsau;
};

struct Export {
  std::vector<Person> af;
  std::vector<Person> au;
  std::vector<Address> addresses;
};

// With a control byte a stored name can sort before the blank padding of a
// shorter one, which the lookup through the article's own full names relies
// on no name doing.
Export random_export(std::mt19937& rng, int articles, bool control_byte) {
  std::vector<std::string> stored = {
      "Author, Anna", "Author, Anna B", "Writer, Bob", "writer, bob", "", "Smith, J", "Smith, John",
      std::string(80, 'L'), std::string(79, 'L') + "M", "Zed, Zoe"};
  if (control_byte) stored.emplace_back("Author, Anna\x01");
  std::vector<std::string> sought = stored;
  for (const char* extra : {"Author", "Author, A", "Nobody, N", "Author, Anna  ", "  Writer, Bob", "SMITH, JO",
                            "Zed, Zo", "Consortium"}) {
    sought.emplace_back(extra);
  }
  sought.push_back(std::string(90, 'L'));
  // Author names that no full name gives, under keys that sought names make.
  const std::vector<std::string> author_only = {"Writer, Bo", "WRITER, BORIS", "writer, bob", "Smith, Jo",
                                                "SMITH, JOB", "Zed, Z", "Consortium X", "CONSORTIUM"};
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  Export e;
  for (int a = 1; a <= articles; ++a) {
    const std::string nr = std::string("n").append(std::to_string(a));
    const int names = static_cast<int>(rng() % 6);
    for (int i = 1; i <= names; ++i) {
      const std::string name = pick(stored);
      e.af.push_back({nr, name, i});
      e.au.push_back({nr, rng() % 2 ? upper(name) : name.substr(0, name.find(',') + 3), i});
      if (rng() % 4 == 0) e.au.push_back({nr, pick(author_only), 50 + i});
    }
    const int addresses = static_cast<int>(rng() % 4);
    for (int n = 1; n <= addresses; ++n) {
      std::string list = std::string("[").append(pick(sought));
      for (int more = static_cast<int>(rng() % 4); more > 0; --more) list += (rng() % 3 ? "; " : ";") + pick(sought);
      e.addresses.push_back({nr, n, list});
    }
  }
  return e;
}

// What is changed under the orders before the first run.
enum class Rename { None, FullName, AuthorName };

// The links of every address, in a folder of their own.
std::vector<Link> links_of(const Export& e, bool with_state, Rename rename = Rename::None) {
  test::TempDir dir;
  test::TestServices h;
  {
    store::WorkAreas areas(h.services);
    prepare(h, areas, e.af, e.au);
    std::vector<Address> addresses = e.addresses;
    if (rename == Rename::FullName && !e.af.empty()) {
      // The renamed row goes behind the rows of its new name; its article
      // looks that name up last.
      const std::size_t row = e.af.size() / 2;
      areas.select(8);
      areas.go_to(static_cast<std::int64_t>(row + 1));
      store::write_field(areas, "AU", Value::of_text("Author, Anna"));
      areas.go_top();
      addresses.push_back({e.af[row].nr, 9, "[Author, Anna"});
    }
    if (rename == Rename::AuthorName && !e.au.empty()) {
      // The renamed row goes behind the rows of its new key; its article
      // looks the key up last.
      const std::size_t row = e.au.size() / 2;
      areas.select(9);
      areas.go_to(static_cast<std::int64_t>(row + 1));
      store::write_field(areas, "AU", Value::of_text("Writer, Bo"));
      areas.go_top();
      addresses.push_back({e.au[row].nr, 9, "[Writer, Bob"});
    }
    CsauState state;
    for (const Address& a : addresses) {
      CsauVariables v{a.vcsau, test::pad(a.vnr, 8), a.n};
      CSAU(areas, v, with_state ? &state : nullptr);
    }
    areas.close_all();
  }
  EXPECT_TRUE(h.errors.raised.empty());
  return links_in(h);
}

TEST(Csau, TheArticlesWalkLinksWhatTheWalkOverEveryRowLinks) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 12; ++round) {
    Export e = random_export(rng, 20 + round * 15, round % 2 == 0);
    const std::vector<Link> expected = links_of(e, false);
    EXPECT_EQ(links_of(e, true), expected) << "round " << round;
    if (round == 0) {
      EXPECT_FALSE(expected.empty());
    }
    // A name changed under an order, and rows of an article that do not
    // stand together, leave those walks to the walk over every row.
    for (Rename rename : {Rename::FullName, Rename::AuthorName}) {
      EXPECT_EQ(links_of(e, true, rename), links_of(e, false, rename))
          << "renamed " << static_cast<int>(rename) << ", round " << round;
    }
    Export shuffled = e;
    std::shuffle(shuffled.af.begin(), shuffled.af.end(), rng);
    EXPECT_EQ(links_of(shuffled, true), links_of(shuffled, false)) << "full names shuffled, round " << round;
    std::shuffle(e.au.begin(), e.au.end(), rng);
    EXPECT_EQ(links_of(e, true), links_of(e, false)) << "author names shuffled, round " << round;
  }
}

// A keyboard check that notes the innermost routine whenever it is asked.
class FrameSpy final : public KeyboardCheck {
 public:
  explicit FrameSpy(const CallFrames& frames) : frames_(frames) {}
  void check() override {
    const CallFrame& f = frames_.frames().back();
    seen.push_back(std::string(f.name) + (f.program_routine ? " in zolm" : ""));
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

// Keyboard checks come once per name and once per row a walk passes.
class CheckCount final : public KeyboardCheck {
 public:
  void check() override { ++count; }
  int count = 0;
};

TEST(Csau, WithTheStateTheWalkPassesOnlyTheArticlesRows) {
  test::TempDir dir;
  test::TestServices h;
  std::vector<Person> af;
  for (int a = 1; a <= 300; ++a) {
    const std::string nr = std::string("n").append(std::to_string(a));
    af.push_back({nr, "Author, Anna", 1});
    af.push_back({nr, "Writer, Bob", 2});
  }
  CheckCount checks;
  Services services{h.errors, h.frames, checks};
  store::WorkAreas areas(services);
  prepare(h, areas, af, {});
  CsauState state;
  for (CsauState* s : {static_cast<CsauState*>(nullptr), &state}) {
    checks.count = 0;
    CsauVariables v{"[Author, Anna", test::pad("n200", 8), 1};
    CSAU(areas, v, s);
    if (s == nullptr) {
      EXPECT_GE(checks.count, 300);
    } else {
      EXPECT_LE(checks.count, 4);
    }
  }
  areas.close_all();
  EXPECT_EQ(links_in(h), (std::vector<Link>{{"n200", 1, 1}, {"n200", 1, 1}}));
}

// A full name with a byte below the blank sorts before the blank padding of
// the name it begins with: the seek of that name lands on it, and the
// article's own row of exactly the name is not linked, with the state too.
TEST(Csau, AFullNameWithAControlByteKeepsTheSeeksAnswer) {
  const std::vector<Person> af = {{"n1", "Author, Anna\x01", 1}, {"n2", "Author, Anna", 1}, {"n2", "Writer, Bob", 2}};
  for (bool with_state : {false, true}) {
    test::TempDir dir;
    test::TestServices h;
    {
      store::WorkAreas areas(h.services);
      prepare(h, areas, af, kAuthorNames);
      CsauState state;
      CsauVariables v{"[Author, Anna; Writer, Bob", test::pad("n2", 8), 1};
      CSAU(areas, v, with_state ? &state : nullptr);
      areas.close_all();
    }
    EXPECT_EQ(links_in(h), (std::vector<Link>{{"n2", 2, 1}})) << "with the state: " << with_state;
  }
}

// Every article lists an author by the short name whose full name alone
// stands in `af`: the lookup in `au` passes only the article's own rows.
TEST(Csau, WithTheStateTheLookupInAuthorNamesPassesOnlyTheArticlesRows) {
  test::TempDir dir;
  test::TestServices h;
  std::vector<Person> af;
  std::vector<Person> au;
  for (int a = 1; a <= 300; ++a) {
    const std::string nr = std::string("n").append(std::to_string(a));
    af.push_back({nr, "Wang, Xiaoming", 1});
    af.push_back({nr, "Writer, Bob", 2});
    au.push_back({nr, "Wang, XM", 1});
    au.push_back({nr, "Writer, B", 2});
  }
  CheckCount checks;
  Services services{h.errors, h.frames, checks};
  store::WorkAreas areas(services);
  prepare(h, areas, af, au);
  CsauState state;
  for (CsauState* s : {static_cast<CsauState*>(nullptr), &state}) {
    checks.count = 0;
    CsauVariables v{"[Wang, XM", test::pad("n200", 8), 1};
    CSAU(areas, v, s);
    if (s == nullptr) {
      EXPECT_GE(checks.count, 200);
    } else {
      EXPECT_LE(checks.count, 6);
    }
  }
  areas.close_all();
  EXPECT_EQ(links_in(h), (std::vector<Link>{{"n200", 1, 1}, {"n200", 1, 1}}));
}

}  // namespace
}  // namespace zolm
