/*
 * Tests how work areas move a record pointer, write pending changes and report errors, using the
 * areas, error log and folder that the AreaTest fixture supplies. Moves are checked against a
 * phantom record one past the last, which carries the EOF flag. Changes and appended records stay
 * pending until a move, a close or an open, and the tests read the file afterwards to see when
 * they reached it. The OrderedArea tests install a FakeOrder whose log shows when an old key is
 * noted and when a new key is handed over. That log proves that only moves, closes and opens
 * commit a record, and that reads and selects never do.
 */
#include "store/work_areas.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "store/area_fixture.h"
#include "support/file_size_limit.h"
#include "store/fake_order.h"
#include "support/table_fixtures.h"

namespace zolm::test {
namespace {

using store::FieldSpec;

// The pointer state compared as one value, so a failing case shows the record number and both
// flags together.
struct Position {
  std::uint32_t recno;
  bool eof;
  bool bof;
  bool operator==(const Position&) const = default;
};

// Prints a position for failure messages, for example {recno 4, EOF, BOF} for a table of 3 after
// go_to(0).
std::ostream& operator<<(std::ostream& os, const Position& p) {
  return os << "{recno " << p.recno << (p.eof ? ", EOF" : "") << (p.bof ? ", BOF" : "") << "}";
}

// One navigation case: records is how many records make_table puts in the table, and expected is
// the state after every move has been applied.
struct NavCase {
  const char* name;
  int records;
  const char* moves;  // "t" go top, "g<n>" go to n, "+" skip 1, "-" skip -1, blank-separated
  Position expected;
};
// Lets gtest show a case by its name in test output.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

class Navigation : public AreaTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, EndsWhereTheMovesLead) {
  const NavCase& c = GetParam();
  make_table("nav", c.records);
  std::istringstream moves(c.moves);
  std::string move;
  // Any token other than "t", "+" or "-" is read as a go-to. substr(1) drops the leading letter,
  // so "g-1" becomes go_to(-1).
  while (moves >> move) {
    if (move == "t") areas.go_top();
    else if (move == "+") areas.skip(1);
    else if (move == "-") areas.skip(-1);
    else areas.go_to(std::stoll(move.substr(1)));
  }
  // The braced initializer is wrapped in parentheses because its commas would otherwise split the
  // macro arguments.
  EXPECT_EQ((Position{areas.record_number(), areas.eof(), areas.bof()}), c.expected);
  // No move sets the found flag, and no out-of-range go_to raises an error.
  EXPECT_FALSE(areas.found());
  EXPECT_TRUE(ts.errors.raised.empty());
}

// With 3 records the phantom is record 4. A go_to outside 1..3 lands there with EOF and BOF both
// set, a skip forward on it stays there, and a skip back from it reaches record 3. In an empty
// table the phantom is record 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, Navigation,
    ::testing::Values(
        NavCase{"open", 3, "", {1, false, false}},
        NavCase{"go_to_0", 3, "g0", {4, true, true}},
        NavCase{"go_to_minus_1", 3, "g-1", {4, true, true}},
        NavCase{"go_to_count_plus_1", 3, "g4", {4, true, true}},
        NavCase{"go_to_far_past", 3, "g99", {4, true, true}},
        NavCase{"go_to_2", 3, "g2", {2, false, false}},
        NavCase{"skip_forward", 3, "g2 +", {3, false, false}},
        NavCase{"skip_past_last", 3, "g3 +", {4, true, false}},
        NavCase{"skip_on_phantom_stays", 3, "g3 + +", {4, true, false}},
        NavCase{"skip_back_from_phantom", 3, "g3 + + -", {3, false, false}},
        NavCase{"skip_back_from_phantom_of_go_to", 3, "g0 -", {3, false, false}},
        NavCase{"skip_back_on_first_stays", 3, "t -", {1, false, true}},
        NavCase{"skip_back_twice_from_2", 3, "g2 - -", {1, false, true}},
        NavCase{"skip_forward_after_bof", 3, "t - +", {2, false, false}},
        NavCase{"skip_forward_twice_to_phantom", 2, "t + +", {3, true, false}},
        NavCase{"go_top_after_phantom", 3, "g0 t", {1, false, false}},
        NavCase{"empty_open", 0, "", {1, true, true}},
        NavCase{"empty_go_top", 0, "t", {1, true, true}},
        NavCase{"empty_go_to_1", 0, "g1", {1, true, true}},
        NavCase{"empty_skip", 0, "+", {1, true, false}},
        NavCase{"empty_skip_back", 0, "-", {1, true, true}},
        NavCase{"empty_skip_then_back", 0, "+ -", {1, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The found flag is set by hand before each skip, to show that the skip itself clears it.
TEST_F(AreaTest, ASkipForwardClearsTheFoundFlag) {
  make_table("nav", 3);
  for (int record : {1, 3}) {  // to a real record, and onto the phantom record
    areas.go_to(record);
    areas.current().set_found(true);
    areas.skip(1);
    EXPECT_FALSE(areas.found()) << "skip from record " << record;
  }
}

// Each way of changing a record, then a skip forward onto a real record: the
// skip writes the change before it moves, however the change was made.
TEST_F(AreaTest, ASkipForwardWritesTheChangeOfTheRecordItLeaves) {
  // One way to change the current record, paired with the record names expected in the file after
  // the skip and the close.
  struct Change {
    const char* name;
    std::function<void(store::WorkArea&)> make;
    std::vector<std::string> file;  // names_in_file() after the skip and the close
  };
  // Byte 0 of a record is the deletion mark, as the "*r1" of mark_deleted shows, so byte 1 is the
  // first character of the first field.
  const std::vector<Change> changes = {
      {"write_field", [](store::WorkArea& a) { a.write_field(1, Value::of_text("x1")); }, {"x1", "r2", "r3"}},
      {"record_to_change", [](store::WorkArea& a) { a.record_to_change()[1] = 'x'; }, {"x1", "r2", "r3"}},
      {"write_raw_record", [](store::WorkArea& a) { a.write_raw_record(" y1     1"); }, {"y1", "r2", "r3"}},
      {"mark_deleted", [](store::WorkArea& a) { a.mark_deleted(); }, {"*r1", "r2", "r3"}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    make_table("chg", 3);
    areas.go_to(1);
    c.make(areas.current());
    areas.skip(1);
    // The skip has already written record 1 before moving on to record 2.
    EXPECT_EQ(areas.record_number(), 2u);
    EXPECT_EQ(name_here(), "r2");
    EXPECT_FALSE(areas.eof());
    areas.close_area();
    // The file is read only after close_area, so it shows what actually reached the disk.
    EXPECT_EQ(names_in_file("chg.dbf"), c.file);
  }
}

// Record 3 of a 2-record table is the phantom. Neither the write nor the deletion takes hold
// there.
TEST_F(AreaTest, WritesOnThePhantomRecordAreIgnored) {
  make_table("one", 2);
  const std::string before = read_file(dir.path() / "one.dbf");
  areas.go_to(3);
  areas.current().write_field(1, Value::of_text("ZZ"));
  areas.current().mark_deleted();
  EXPECT_EQ(name_here(), "");
  EXPECT_FALSE(areas.current().is_deleted());
  // Neither a pass with evaluate nor close_all writes anything for the phantom; the file is
  // compared byte for byte with its state before.
  store::evaluate(areas, "MAIN", [] {});
  areas.close_all();
  EXPECT_EQ(read_file(dir.path() / "one.dbf"), before);
}

TEST_F(AreaTest, AppendedRecordIsInTheFileWithItsCountAfterCloseAll) {
  make_table("one", 1);
  store::append_blank(areas);
  // append_blank leaves the pointer on the new record, number 2, not on the phantom.
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_FALSE(areas.eof());
  areas.current().write_field(1, Value::of_text("new"));
  areas.close_all();
  EXPECT_EQ(names_in_file("one.dbf"), (std::vector<std::string>{"r1", "new"}));
  // Each record is 9 bytes, so two records give 98 + 18 + 1 = 117 bytes.
  EXPECT_EQ(read_file(dir.path() / "one.dbf").size(), 98u + 2 * 9 + 1);
}

TEST_F(AreaTest, OpeningInAnOccupiedAreaClosesTheTableThereFirst) {
  make_table("one", 1);
  store::append_blank(areas);
  areas.current().write_field(1, Value::of_text("app"));
  make_table("two", 1);  // opens "two" in the same area
  EXPECT_EQ(areas.current().alias(), "TWO");
  // The pending append of "one" reached its file when "two" was opened in the area, with no
  // close_all.
  EXPECT_EQ(names_in_file("one.dbf"), (std::vector<std::string>{"r1", "app"}));
}

// Opening the table of the area again (the file may stay open) leaves the
// file, the pointer and the flags as a close and an open leave them.
TEST_F(AreaTest, OpeningTheTableOfTheAreaAgainLeavesWhatCloseAndOpenLeave) {
  // What a reopen leaves: the file bytes after the close, the record count, the pointer, the found
  // flag and the alias.
  struct Seen {
    std::string bytes;
    std::uint32_t count;
    Position position;
    bool found;
    std::string alias;
    bool operator==(const Seen&) const = default;
  };
  // Changes record 2, appends record 4 and skips onto the phantom record 5 with found set, so that
  // a change, an append and the flags are all in play when use runs.
  auto scenario = [&](const std::string& name, const std::string& opened_as, bool close_first) {
    make_table(name, 3);
    areas.go_to(2);
    areas.current().write_field(1, Value::of_text("chg"));
    store::append_blank(areas);  // pending at the open
    areas.current().write_field(1, Value::of_text("app"));
    areas.skip(1);
    areas.current().set_found(true);
    if (close_first) areas.close_area();
    EXPECT_TRUE(areas.use(opened_as));
    // Count, position and flags are read right after use, before go_to(4) moves the pointer.
    Seen seen{{}, areas.current().table()->record_count(),
              Position{areas.record_number(), areas.eof(), areas.bof()}, areas.found(), areas.current().alias()};
    areas.go_to(4);
    // The field is padded, so only its first three characters are compared.
    EXPECT_EQ(areas.current().read_field(1).text.substr(0, 3), "app");
    areas.close_area();
    seen.bytes = read_file(dir.path() / (name + ".dbf"));
    return seen;
  };
  // The reference run, which closes the area before opening it again.
  const Seen closed = scenario("closed", "closed", true);
  EXPECT_EQ(names_in_file("closed.dbf"), (std::vector<std::string>{"r1", "chg", "r3", "app"}));
  // Both names lead to same.dbf, because with_extension adds ".dbf" only when the name lacks it.
  for (const char* name : {"same", "same.dbf"}) {
    SCOPED_TRACE(name);
    Seen again = scenario("same", name, false);
    EXPECT_EQ(again.alias, "SAME");
    // The aliases differ only because the table names differ. Copying the reference alias over
    // lets the rest compare as a whole.
    again.alias = closed.alias;
    EXPECT_EQ(again, closed);
  }
  EXPECT_TRUE(ts.errors.raised.empty());
}

// The name now leads to another file (replaced behind the area's back): the
// area opens that file.
TEST_F(AreaTest, OpeningAgainATableWhoseFileWasReplacedReadsTheNewFile) {
  // The 3-record "other" replaces the file of the open 1-record table "one" while the area still
  // holds it.
  make_table("other", 3);
  areas.close_area();
  make_table("one", 1);
  std::filesystem::rename(dir.path() / "other.dbf", dir.path() / "one.dbf");
  ASSERT_TRUE(areas.use("one"));
  EXPECT_EQ(areas.current().table()->record_count(), 3u);
  areas.go_to(3);
  EXPECT_EQ(name_here(), "r3");
}

// A full disk when the appended records are written: the write error, the
// area left empty, as when another table is opened there.
// A table opened again in its area after every few appends (as the links of
// each article are added) keeps them gathered; whatever ends the run then,
// the stop's close or the quiet close of areas dropped as a stop unwinds,
// the file holds every record and a header that counts them.
TEST_F(AreaTest, RecordsKeptGatheredAcrossOpeningsAgainReachTheFileAtEveryEnd) {
  // The run is ended once by close_all_at_stop and once by letting local go out of scope without
  // it.
  for (const bool unwinding : {false, true}) {
    SCOPED_TRACE(unwinding);
    // Each run has its own folder and services, and the table file lands in inner's folder.
    TempDir inner;
    TestServices s;
    std::uintmax_t size = 0;
    {
      // A local set of areas, so that its destruction falls inside the test.
      store::WorkAreas local{s.services};
      local.select(3);
      auto table = store::TableFile::create(s.services, "links", {{"NAME", 'C', 4, 0}, {"NUM", 'N', 4, 0}});
      ASSERT_TRUE(table);
      table->close();
      // The size of the file holding a header and no records.
      size = std::filesystem::file_size(inner.path() / "links.dbf");
      // 300 articles with 3 appends each give 900 records. The use at the start of each article
      // reopens the same table, and the pending appends carry over.
      for (int article = 1; article <= 300; ++article) {
        ASSERT_TRUE(local.use("links"));
        for (int link = 0; link < 3; ++link) {
          store::append_blank(local);
          local.current().write_field(1, Value::of_text("r" + std::to_string(article)));
        }
        local.select(1);  // the routine works elsewhere in between
        local.select(3);
      }
      EXPECT_EQ(std::filesystem::file_size(inner.path() / "links.dbf"), size);  // nothing written yet
      if (!unwinding) local.close_all_at_stop();
    }
    EXPECT_TRUE(s.errors.raised.empty());
    const std::string bytes = read_file(inner.path() / "links.dbf");
    // Every one of the 900 records of 9 bytes reached the file.
    EXPECT_EQ(bytes.size(), size + 900 * 9);
    // The 32-bit little-endian record count at header offset 4 counts all 900 records.
    EXPECT_EQ(le32_at(bytes, 4), 900u);
    // The records overwrite the empty file's last byte. Record 900 therefore starts at size - 1 +
    // 899 * 9, and the 10 bytes read there are that record followed by the 0x1A end byte.
    EXPECT_EQ(bytes.substr(size - 1 + 899 * 9, 10), std::string(" r300    ") + "\x1A");
  }
}

// Appended records that do not fit under a file-size limit: the write error
// comes where they are written, at the open of another table in the area or,
// when the table itself is opened again (which keeps them gathered), at its
// close; either way the area ends empty and the file as it was.
TEST_F(AreaTest, AFailedWriteOfTheAppendedRecordsLeavesTheAreaEmptyAndTheFileAsItWas) {
  // "one" reopens the table with the pending appends. "two" opens another table in the area, which
  // writes them first.
  for (const std::string opened : {"one", "two"}) {
    SCOPED_TRACE(opened);
    ts.errors.raised.clear();
    // two.dbf is made with no records and then closed, so that use("two") has a file to open.
    make_table("two", 0);
    areas.close_area();
    make_table("one", 1);
    // The file size with its single record. Used as the limit, it leaves no room for any appended
    // record.
    const std::uintmax_t size = std::filesystem::file_size(dir.path() / "one.dbf");
    // Five pending appends, so the reopened table counts 6 records.
    for (int i = 0; i < 5; ++i) store::append_blank(areas);
    {
      // Writes past size fail until the block ends, where the old limit is restored.
      FileSizeLimit limit(size);
      if (opened == "one") {
        // The reopen itself writes nothing and raises nothing. The failure comes only at
        // close_area, as a RunStop.
        EXPECT_TRUE(areas.use(opened));
        EXPECT_TRUE(ts.errors.raised.empty());
        EXPECT_EQ(areas.current().table()->record_count(), 6u);
        EXPECT_THROW(areas.close_area(), RunStop);
      } else {
        EXPECT_THROW(areas.use(opened), RunStop);
      }
    }
    // Exactly one error, with the write failure code.
    EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1011"}));
    EXPECT_FALSE(areas.current().in_use());
    // The area is already empty, so close_all_at_stop adds no second error.
    areas.close_all_at_stop();
    EXPECT_EQ(ts.errors.raised.size(), 1u);
    EXPECT_EQ(names_in_file("one.dbf"), (std::vector<std::string>{"r1"}));
    // The failed write left the file at its old size, with only r1.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "one.dbf"), size);
  }
}

TEST_F(AreaTest, AFailedOpenLeavesTheAreaEmpty) {
  make_table("one", 1);
  // use returns false rather than throwing, and the error names the file with ".dbf" added.
  EXPECT_FALSE(areas.use("missing"));
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1001"}));
  EXPECT_EQ(ts.errors.raised[0].file_name, "missing.dbf");
  EXPECT_FALSE(areas.current().in_use());
  EXPECT_TRUE(areas.eof());
  // A failed open leaves record number 0, not the 1 that an empty table gives.
  EXPECT_EQ(areas.record_number(), 0u);
}

TEST_F(AreaTest, CloseAllMakesArea1CurrentAndEmpty) {
  areas.select(3);
  make_table("one", 2);
  areas.close_all();
  EXPECT_EQ(areas.current_number(), 1);
  EXPECT_TRUE(areas.eof());
  EXPECT_FALSE(areas.found());
  EXPECT_EQ(areas.record_number(), 0u);
  EXPECT_FALSE(areas.area(3).in_use());
}

// Each case pairs a call with the operation name its error must carry.
TEST_F(AreaTest, MovesInAnEmptyAreaRaiseWorkareaNotInUseNamingTheOperation) {
  struct Case {
    const char* operation;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"DBSKIP", [&] { areas.skip(1); }},
      {"DBGOTO", [&] { areas.go_to(1); }},
      {"DBGOTOP", [&] { areas.go_top(); }},
      {"DBAPPEND", [&] { store::append_blank(areas); }},
      {"DBDELETE", [&] { store::mark_deleted(areas); }},
      {"__DBPACK", [&] { store::pack(areas); }},
      {"DBEVAL", [&] { store::evaluate(areas, "MAIN", [] {}); }},
      {"COPY TO", [&] { store::copy_to(areas, "x"); }},
      {"APPEND FROM", [&] { store::append_from(areas, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    ts.errors.raised.clear();
    // Every call in an empty area throws RunStop after raising exactly one error, which can be
    // neither retried nor defaulted.
    EXPECT_THROW(c.call(), RunStop);
    ASSERT_EQ(ts.errors.raised.size(), 1u);
    const ErrorRecord& e = ts.errors.raised[0];
    EXPECT_EQ(e.subsystem, "DBCMD");
    EXPECT_EQ(e.subcode, 2001);
    EXPECT_EQ(e.generic_code, 35);
    EXPECT_EQ(e.description, "Workarea not in use");
    EXPECT_EQ(e.operation, c.operation);
    EXPECT_FALSE(e.can_retry);
    EXPECT_FALSE(e.can_default);
  }
  ts.errors.raised.clear();
  // locate raises the same kind of error under its own operation name.
  EXPECT_THROW(store::locate(areas, "MAIN", [] { return true; }), RunStop);
  ASSERT_EQ(ts.errors.raised.size(), 1u);
  EXPECT_EQ(ts.errors.codes()[0], "DBCMD/35");
  EXPECT_EQ(ts.errors.raised[0].operation, "__DBLOCATE");
  // After the throw, ts.frames holds no frames.
  EXPECT_TRUE(ts.frames.frames().empty());
}

// alias_of drops the directory and the ".dbf" and upper-cases the rest; with_extension adds the
// extension only when it is missing.
TEST(AliasOf, UpperCasedBaseName) {
  EXPECT_EQ(store::alias_of("data"), "DATA");
  EXPECT_EQ(store::alias_of("zolm2"), "ZOLM2");
  EXPECT_EQ(store::alias_of("dir/core.dbf"), "CORE");
  EXPECT_EQ(store::with_extension("data", ".dbf"), "data.dbf");
  EXPECT_EQ(store::with_extension("zolm.dbf", ".dbf"), "zolm.dbf");
  EXPECT_EQ(store::with_extension("data2.txt", ".txt"), "data2.txt");
}

// ---- with a controlling order

class OrderedArea : public AreaTest {
 protected:
  // Records r1.. with keys given; installs a fake order over the first field.
  void make_keyed(const std::vector<std::string>& keys) {
    // The keys are written before the order is installed, so none of these writes reaches the log.
    make_table("keyed", static_cast<int>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      areas.go_to(static_cast<std::int64_t>(i + 1));
      areas.current().write_field(1, Value::of_text(keys[i]));
    }
    areas.go_top();
    auto order = std::make_unique<FakeOrder>(*areas.current().table(), &log);
    fake = order.get();
    areas.current().install_order(std::move(order));
  }
  // Record numbers in the order that go_top and skip(1) visit them, up to EOF.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> seen;
    for (areas.go_top(); !areas.eof(); areas.skip(1)) seen.push_back(areas.record_number());
    return seen;
  }

  // The lines the FakeOrder writes. Keys appear padded to the field width, for example "d"
  // followed by three blanks.
  std::vector<std::string> log;
  FakeOrder* fake = nullptr;
};

TEST_F(OrderedArea, NavigatesInKeyOrder) {
  // Equal keys keep record order, so the walk is 1, 3, 2.
  make_keyed({"n1", "n2", "n1"});
  EXPECT_EQ(areas.record_number(), 1u);  // installing goes top
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 3, 2}));
  areas.skip(-1);  // from the phantom record to the last key
  EXPECT_EQ(areas.record_number(), 2u);
  areas.go_to(3);  // physical record 3, then on in the order
  areas.skip(1);
  EXPECT_EQ(areas.record_number(), 2u);
  areas.go_top();
  areas.skip(-1);
  // A skip back from the top record stays on it and sets BOF.
  EXPECT_EQ(areas.record_number(), 1u);
  EXPECT_TRUE(areas.bof());
}

TEST_F(OrderedArea, NotesTheOldKeyOnceAndHandsOverTheNewKeyAtTheMove) {
  make_keyed({"b", "c", "d"});
  log.clear();
  areas.go_to(3);
  areas.current().write_field(1, Value::of_text("x"));
  areas.current().write_field(1, Value::of_text("a"));
  areas.select(2);
  // Two writes give only one note, carrying the old key "d", and selecting area 2 commits nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"note 3 d   "}));
  areas.select(1);
  areas.skip(1);  // commits: "a" now sorts first, and the skip goes on from there
  EXPECT_EQ(log, (std::vector<std::string>{"note 3 d   ", "change 3 a   "}));
  EXPECT_EQ(areas.record_number(), 1u);
  // After the commit, record 3 with key "a" sorts first, so the skip from it lands on record 1
  // with key "b".
  EXPECT_EQ(fake->sequence(), (std::vector<std::uint32_t>{3, 1, 2}));
}

// Bytes changed where the record lies are heard as a write: the old key
// noted before the change, the new one taken at the move; an appended
// record enters the order with what was put into it.
TEST_F(OrderedArea, AChangeWhereTheRecordLiesIsHeardLikeAWrite) {
  make_keyed({"b", "c", "d"});
  log.clear();
  areas.go_to(3);
  // Writing byte 1 directly is noted at once, just as write_field is.
  areas.current().record_to_change()[1] = 'a';
  EXPECT_EQ(log, (std::vector<std::string>{"note 3 d   "}));
  areas.skip(1);
  EXPECT_EQ(log, (std::vector<std::string>{"note 3 d   ", "change 3 a   "}));
  log.clear();
  store::append_blank(areas);
  areas.current().record_to_change()[1] = 'e';
  areas.go_top();
  // An appended record is handed over as "append" at the next move, with the byte put into it, and
  // never noted.
  EXPECT_EQ(log, (std::vector<std::string>{"append 4 e   "}));
  EXPECT_EQ(fake->sequence(), (std::vector<std::uint32_t>{3, 1, 2, 4}));
  areas.go_to(0);
  // The phantom record has no bytes to change.
  EXPECT_EQ(areas.current().record_to_change(), nullptr);
}

TEST_F(OrderedArea, AppendedRecordEntersTheOrderAtItsCommit) {
  // As with years 1905 and 1907: append 1906 while on 1905, skip 1 gives 1907.
  make_keyed({"1905", "1907"});
  log.clear();
  store::append_blank(areas);
  areas.current().write_field(1, Value::of_text("1906"));
  // Neither the append nor the write reaches the order before the move.
  EXPECT_TRUE(log.empty());
  areas.skip(1);
  EXPECT_EQ(log, (std::vector<std::string>{"append 3 1906"}));
  EXPECT_EQ(name_here(), "1907");
  areas.skip(-1);
  EXPECT_EQ(name_here(), "1906");
}

TEST_F(OrderedArea, PackRebuildsTheOrdersAndGoesTop) {
  // Record 2, key "a", is deleted. After the pack, the table holds c and b.
  make_keyed({"c", "a", "b"});
  areas.go_to(2);
  store::mark_deleted(areas);
  log.clear();
  store::pack(areas);
  EXPECT_EQ(log, (std::vector<std::string>{"change 2 a   ", "rebuild"}));
  // The pack goes top, and "b" now sorts first.
  EXPECT_EQ(name_here(), "b");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 1}));
}

TEST_F(OrderedArea, ClosingCommitsThenClosesTheOrder) {
  make_keyed({"c", "a"});
  areas.go_to(1);
  areas.current().write_field(1, Value::of_text("z"));
  log.clear();
  areas.close_all();
  // The pending change is committed before the order is closed.
  EXPECT_EQ(log, (std::vector<std::string>{"change 1 z   ", "close"}));
}

TEST_F(OrderedArea, OpeningTheTableAgainCommitsClosesTheOrderAndGoesTopInRecordOrder) {
  make_keyed({"c", "a"});
  areas.go_to(1);
  areas.current().write_field(1, Value::of_text("z"));
  log.clear();
  ASSERT_TRUE(areas.use("keyed"));
  EXPECT_EQ(log, (std::vector<std::string>{"change 1 z   ", "close"}));
  EXPECT_EQ(areas.current().controlling_order(), nullptr);
  EXPECT_TRUE(areas.current().orders().empty());
  // With no order left, the walk follows record order.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(OrderedArea, ClearingTheOrdersKeepsThePointerAndRestoresRecordOrder) {
  make_keyed({"c", "a", "b"});
  areas.go_to(3);
  areas.current().clear_orders();
  EXPECT_EQ(log.back(), "close");
  // clear_orders closes the order but does not move the pointer.
  EXPECT_EQ(areas.record_number(), 3u);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(OrderedArea, SeekFindsAPrefixOrEndsOnThePhantomRecord) {
  // In key order the records are 2 ("n1"), 1 ("n10") and 3 ("n2"). "n1" matches record 2 first,
  // then record 1 as a prefix.
  make_keyed({"n10", "n1", "n2"});
  EXPECT_TRUE(areas.seek("n1"));
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_TRUE(areas.found());
  EXPECT_FALSE(areas.eof());
  areas.skip(1);
  EXPECT_FALSE(areas.found());
  EXPECT_EQ(areas.record_number(), 1u);
  // "m" matches no key, and the seek ends on the phantom with EOF set but not BOF.
  EXPECT_FALSE(areas.seek("m"));
  EXPECT_TRUE(areas.eof());
  EXPECT_FALSE(areas.found());
  EXPECT_FALSE(areas.bof());
}

TEST_F(OrderedArea, SeekOfAnEntryStopsOnItOrOnThePhantomRecord) {
  // Key "a" lies on records 1, 3 and 4. Asking for record 2 stops on 3, and asking for 5 finds
  // nothing.
  make_keyed({"a", "b", "a", "a"});
  EXPECT_EQ(areas.current().seek_entry("a   ", 2), true);
  EXPECT_EQ(areas.record_number(), 3u);
  EXPECT_TRUE(areas.found());
  areas.skip(1);
  EXPECT_EQ(areas.record_number(), 4u);
  EXPECT_EQ(areas.current().seek_entry("a   ", 5), false);
  EXPECT_TRUE(areas.eof());
  EXPECT_FALSE(areas.found());
  // A changed key went behind its equals out of record order: the order
  // cannot tell, and the pointer stays.
  areas.go_to(1);
  areas.current().write_field(1, Value::of_text("b"));
  areas.go_to(2);
  // The key given is padded to the field width. The go_to commits record 1 as "b", which then
  // sorts behind record 2.
  EXPECT_EQ(areas.current().seek_entry("b   ", 1), std::nullopt);
  EXPECT_EQ(areas.record_number(), 2u);
}

// The order's log shows when a record is committed: take_key runs at the commit.
TEST_F(OrderedArea, SelectingAnotherAreaCommitsNothingAndKeepsPositions) {
  make_keyed({"a", "b", "c"});
  areas.go_to(2);
  areas.current().write_field(1, Value::of_text("XX"));
  // select accepts a number as text, and a leading blank in " 5" is allowed.
  areas.select("2");
  make_table("two", 2);
  areas.skip(1);  // moves area 2 only
  areas.select(" 5");
  EXPECT_EQ(areas.current_number(), 5);
  EXPECT_FALSE(areas.current().in_use());
  // The last log line is still the note, so no select has committed the write to area 1.
  EXPECT_EQ(log.back(), "note 2 b   ");
  areas.select("1");
  EXPECT_EQ(areas.record_number(), 2u);
  EXPECT_EQ(name_here(), "XX");
  EXPECT_EQ(log.back(), "note 2 b   ");
  areas.select("2");
  EXPECT_EQ(areas.record_number(), 2u);
  // Area 2 kept its own pointer, which the skip moved to record 2.
  EXPECT_EQ(name_here(), "r2");
}

TEST_F(OrderedArea, EveryMoveCommitsAndReadsCommitNothing) {
  struct Case {
    const char* name;
    std::function<void()> move;
  };
  const std::vector<Case> cases = {
      {"go to", [&] { areas.go_to(2); }},
      {"go top", [&] { areas.go_top(); }},
      {"skip", [&] { areas.skip(1); }},
      {"skip back", [&] { areas.skip(-1); }},
      {"seek", [&] { areas.seek("a"); }},
      {"append", [&] { store::append_blank(areas); }},
      {"evaluate", [&] { store::evaluate(areas, "MAIN", [] {}); }},
      {"locate", [&] { store::locate(areas, "MAIN", [] { return false; }); }},
      {"close", [&] { areas.close_area(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // A fresh keyed table for each case, because close_all ends every case.
    make_keyed({"a", "b", "c"});
    areas.go_to(2);
    areas.current().write_field(1, Value::of_text("XX"));
    (void)areas.eof();
    (void)areas.record_number();
    (void)areas.current().read_field(1);
    // Reads of the flags, the record number and the field commit nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "change 2 XX  "), 0);
    c.move();
    // The move commits the change exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "change 2 XX  "), 1);
    areas.close_all();
  }
  // The XX that the last case wrote is in the file.
  EXPECT_EQ(names_in_file("keyed.dbf"), (std::vector<std::string>{"a", "XX", "c"}));
}

TEST_F(AreaTest, SeekWithoutAnOrderRaisesWorkareaNotIndexed) {
  make_table("one", 3);
  areas.go_to(2);
  // seek raises the error but returns false instead of throwing, and the pointer stays on record
  // 2.
  EXPECT_FALSE(areas.seek("r1"));
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"DBFNTX/1201"}));
  EXPECT_EQ(ts.errors.raised[0].description, "Workarea not indexed");
  EXPECT_EQ(areas.record_number(), 2u);
}

}  // namespace
}  // namespace zolm::test
