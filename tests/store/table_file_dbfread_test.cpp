// An independent reader (python3-dbfread) opens what we write and sees the
// same fields, values, memo texts and deletion marks.
#include <gtest/gtest.h>

#include "store/table_file.h"
#include "support/dbfread.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

// The script prints each field's name, type, length and decimals, then the live records and after
// them the deleted ones, each value as its Python repr joined with '|'; latin-1 maps every byte to
// a character.
const char* kReader = R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='latin-1')
for f in t.fields:
    print('field', f.name, f.type, f.length, f.decimal_count)
for r in t.records:
    print('live', '|'.join(repr(v) for v in r.values()))
for r in t.deleted:
    print('deleted', '|'.join(repr(v) for v in r.values()))
)";

TEST(TableFileDbfread, AnIndependentReaderSeesWhatWeWrote) {
  // Skipped when python3 with dbfread cannot be run.
  if (!test::dbfread_available()) GTEST_SKIP() << test::kDbfreadMissing;
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "cross",
                                 {{"NR", 'C', 8, 0}, {"RPY", 'N', 5, 0}, {"QUANTILE", 'N', 7, 2},
                                  {"AB", 'M', 10, 0}, {"TI", 'C', 254, 0}});
  ASSERT_TRUE(table);
  struct Row {
    const char* nr;
    std::int64_t rpy;
    double quantile;
    const char* ab;
    bool deleted;
  };
  // Row n2 has a negative number and an empty memo and is marked deleted, so the script prints it
  // last.
  const Row rows[] = {
      {"n1", 1990, 20.03, "An abstract.", false},
      {"n2", -12, 0.5, "", true},
      {"n3", 2024, 123.45, "Second text", false},
  };
  for (const Row& r : rows) {
    table->append_blank();
    table->write_field(1, Value::of_text(r.nr));
    table->write_field(2, Value::of_whole(r.rpy));
    table->write_field(3, Value::of_real(r.quantile, 10, 2));
    table->write_field(4, Value::of_text(r.ab));
    table->write_field(5, Value::of_text(std::string(254, 'T')));
    if (r.deleted) table->mark_deleted();
  }
  // With nothing written, the C fields read back as '' and the N and M fields as None.
  table->append_blank();  // a blank record: numbers blank, no memo
  table->close();

  const std::string out = test::run_dbfread_script(kReader, "cross.dbf");
  // The repr of the 254-byte TI text: 254 'T' between single quotes.
  const std::string t = std::string(1, '\'').append(254, 'T').append(1, '\'');
  EXPECT_EQ(out,
            "field NR C 8 0\n"
            "field RPY N 5 0\n"
            "field QUANTILE N 7 2\n"
            "field AB M 10 0\n"
            "field TI C 254 0\n"
            "live 'n1'|1990|20.03|'An abstract.'|" + t + "\n"
            "live 'n3'|2024|123.45|'Second text'|" + t + "\n"
            "live ''|None|None|None|''\n"
            "deleted 'n2'|-12|0.5|None|" + t + "\n");
}

}  // namespace
}  // namespace zolm::store
