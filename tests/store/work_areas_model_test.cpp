// Random sequences of moves, appends, writes, deletions, packs and scans on
// one table, checked after every step against a small model of the pointer
// rules and the commit rule, and at the end against the bytes of the file.
#include <random>

#include "store/area_fixture.h"
#include "store/table_ops.h"
#include "support/table_fixtures.h"

namespace zolm::test {
namespace {

// One table with a single field C(4), no order. "committed" is what the file
// holds (after close); "buffer" the current record as the program sees it.
struct PointerModel {
  // One string per record as the file stores it: the deletion flag byte then four field bytes,
  // e.g. " r1  ".
  std::vector<std::string> committed;  // deletion flag + 4 bytes
  std::uint32_t recno = 1;
  // Starting values match an empty table before any move; go_top sets them for real records.
  bool eof = true;
  bool bof = true;
  bool found = false;
  std::string buffer = "     ";
  // True while buffer may differ from committed; only commit clears it.
  bool pending = false;

  std::uint32_t count() const { return static_cast<std::uint32_t>(committed.size()); }
  // The record past the last one, e.g. recno 4 with three records.
  bool phantom() const { return recno > count(); }
  // On the phantom the buffer is all blanks with no deletion flag.
  void load() { buffer = phantom() ? std::string(5, ' ') : committed[recno - 1]; }
  void commit() {
    // A pending change on the phantom record is dropped, not stored.
    if (pending && !phantom()) committed[recno - 1] = buffer;
    pending = false;
  }
  void on(std::uint32_t n) {
    recno = n;
    load();
  }
  void go_to(long n) {
    commit();
    found = false;
    const bool real = n >= 1 && n <= static_cast<long>(count());
    // Any n outside 1..count, e.g. -2, 0 or 5 with three records, lands on phantom count + 1 and
    // sets both eof and bof.
    on(real ? static_cast<std::uint32_t>(n) : count() + 1);
    eof = bof = !real;
  }
  void go_top() { go_to(1); }
  void skip_forward() {
    commit();
    found = false;
    bof = false;
    // Skipping forward from the phantom stays there; eof follows whether the new record is the
    // phantom.
    if (!phantom()) on(recno + 1);
    eof = phantom();
  }
  void skip_back() {
    commit();
    found = false;
    eof = false;
    // An empty table has nothing to step back to, so both flags are set.
    if (phantom() && count() == 0) {
      eof = bof = true;
    } else if (phantom()) {
      on(count());
      bof = false;
    } else if (recno == 1) {
      bof = true;
    } else {
      on(recno - 1);
      bof = false;
    }
  }
  void append() {
    commit();
    // The blank row is added before moving, so the next commit stores the pending buffer into it.
    committed.push_back(std::string(5, ' '));
    on(count());
    eof = bof = found = false;
    pending = true;
  }
  void write(const std::string& text) {
    if (phantom()) return;
    // Padded or cut to four characters, e.g. "w12" becomes "w12 ".
    const std::string field = (text + "    ").substr(0, 4);
    buffer.replace(1, 4, field);
    pending = true;
  }
  void mark() {
    if (phantom()) return;
    buffer[0] = '*';
    pending = true;
  }
  void pack() {
    commit();
    std::vector<std::string> kept;
    for (const std::string& r : committed)
      if (r[0] != '*') kept.push_back(r);
    committed = kept;
    // Rows flagged '*' are dropped and the pointer goes to the top, as pack does.
    go_top();
  }
  void evaluate() {
    go_top();
    while (!phantom()) skip_forward();
  }
  // Locate the first record whose field starts with 'w'.
  void locate() {
    go_top();
    while (!phantom() && buffer[1] != 'w') skip_forward();
    // Found only when the scan stopped on a real record.
    found = !phantom();
  }
};

TEST_F(AreaTest, RandomStepsFollowThePointerAndCommitRules) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    // Zero to three records, so the empty table is covered too.
    const int records = static_cast<int>(rng() % 4);
    make_table("m", {{"NAME", 'C', 4, 0}}, records);
    PointerModel m;
    for (int i = 1; i <= records; ++i) m.committed.push_back(" r" + std::to_string(i) + "  ");
    m.go_top();
    std::string steps;
    for (int step = 0; step < 40; ++step) {
      switch (rng() % 11) {
        case 0: {
          // Targets from -2 to 5 cover below range, every real record and past the end.
          const long n = static_cast<long>(rng() % 8) - 2;
          steps += " g" + std::to_string(n);
          areas.go_to(n);
          m.go_to(n);
          break;
        }
        case 1:
          steps += " t";
          areas.go_top();
          m.go_top();
          break;
        case 2:
          steps += " +";
          areas.skip(1);
          m.skip_forward();
          break;
        case 3:
          steps += " -";
          areas.skip(-1);
          m.skip_back();
          break;
        case 4:
          steps += " a";
          store::append_blank(areas);
          m.append();
          break;
        case 5: {
          const std::string text = std::string("w").append(std::to_string(step));
          steps += " " + text;
          store::write_field(areas, "NAME", Value::of_text(text));
          m.write(text);
          break;
        }
        case 6:
          steps += " d";
          store::mark_deleted(areas);
          m.mark();
          break;
        case 7:
          steps += " p";
          store::pack(areas);
          m.pack();
          break;
        case 8:
          steps += " s";  // selecting another area and back commits nothing
          areas.select(2);
          areas.select(1);
          break;
        case 9:
          steps += " e";
          store::evaluate(areas, "MAIN", [] {});
          m.evaluate();
          break;
        case 10:
          steps += " l";
          // Tests the field's first character, as buffer[1] does in the model.
          store::locate(areas, "MAIN", [&] { return areas.current().read_field(1).text[0] == 'w'; });
          m.locate();
          break;
      }
      // The steps string printed on failure replays the sequence that led there.
      ASSERT_EQ(areas.record_number(), m.recno) << steps;
      ASSERT_EQ(areas.eof(), m.eof) << steps;
      ASSERT_EQ(areas.bof(), m.bof) << steps;
      ASSERT_EQ(areas.found(), m.found) << steps;
      ASSERT_EQ(areas.current().read_field(1).text, m.buffer.substr(1)) << steps;
      ASSERT_EQ(areas.current().is_deleted(), m.buffer[0] == '*') << steps;
    }
    areas.close_all();
    // Stores the pending buffer as the close did.
    m.commit();
    const std::string bytes = read_file(dir.path() / "m.dbf");
    ASSERT_EQ(le32_at(bytes, 4), m.count()) << steps;
    // The 66 header bytes are 32 plus one 32-byte descriptor plus 2 terminator bytes; the records
    // follow in order, then the end byte 0x1A.
    std::string expected = bytes.substr(0, 66);
    for (const std::string& r : m.committed) expected += r;
    expected += '\x1A';
    ASSERT_EQ(bytes, expected) << steps;
  }
  EXPECT_TRUE(ts.errors.raised.empty());
}

}  // namespace
}  // namespace zolm::test
