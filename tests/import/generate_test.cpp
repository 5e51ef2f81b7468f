/*
 * Tests GENERATE, which creates eight empty tables in the working directory, with a memo file for
 * core. It replaces any files left by an earlier run, leaves no temp.dbf behind, and then fully
 * resets the run context. The Generate fixture points the RunContext at a scripted error handler
 * so that each test can check what was raised. Tests compare file sizes, exact header bytes and
 * header fields. They also check the schema as the external Python dbfread library reads it, and
 * the call frames an error handler sees during a raise.
 */
#include "import/generate.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "runtime/run_context.h"
#include "support/dbfread.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// The order matches the order of the lines expected from the schema reader below.
const char* const kTables[] = {"data", "au", "af", "em", "cs", "cr", "core", "csau"};

class Generate : public ::testing::Test {
 protected:
  // Routes every raise inside GENERATE to the scripted handler, whose record the tests inspect.
  Generate() { run.errors = &errors; }

  TempDir dir;
  ScriptedErrors errors;
  RunContext run;
};

TEST_F(Generate, LeavesTheEightTablesEmptyWithTheirSizes) {
  run.variables.set("VNR", Value::of_text("n1"));
  run.variables.set("GETLIST", Value::of_text(""));
  GENERATE(run);
  EXPECT_TRUE(errors.raised.empty());
  // An empty table is a 32-byte header, 32 bytes per field, a terminator and a zero byte, and an
  // end-of-file byte. For example, data with 2 fields gives 32 + 64 + 2 + 1 = 99, and core with 27
  // fields gives 32 + 864 + 3 = 899. core.dbt is a single 512-byte block.
  const std::pair<const char*, std::uintmax_t> sizes[] = {
      {"data.dbf", 99}, {"au.dbf", 131},  {"af.dbf", 131},   {"em.dbf", 131},  {"cs.dbf", 163},
      {"cr.dbf", 227},  {"core.dbf", 899}, {"core.dbt", 512}, {"csau.dbf", 131},
  };
  for (const auto& [name, size] : sizes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir.path() / name));
    EXPECT_EQ(fs::file_size(dir.path() / name), size);
  }
  // The structure table used while creating the tables must not remain afterwards.
  EXPECT_FALSE(fs::exists(dir.path() / "temp.dbf"));
  // The full reset: nothing open, area 1 current, only GETLIST kept.
  EXPECT_EQ(run.areas.current_number(), 1);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(run.areas.area(n).in_use());
  EXPECT_FALSE(run.variables.exists("VNR"));
  EXPECT_TRUE(run.variables.exists("GETLIST"));
  EXPECT_TRUE(run.frames.frames().empty());
}

TEST_F(Generate, PeopleTablesHaveTheirExactBytes) {
  GENERATE(run);
  const std::string au = read_file(dir.path() / "au.dbf");
  // The layout is the version byte, three date bytes, a zero record count, a header length of 130
  // (32 + 3 * 32 + 2) and a record length of 93 (1 + 8 + 80 + 4). Then come 20 reserved bytes and
  // three 32-byte field descriptors, each with an 11-byte name, a type, a length and decimals.
  const std::string expected =
      hex("03") + date_bytes(platform::today()) + hex("00000000 8200 5d00") + std::string(20, '\0') +
      hex("4e52 000000000000000000 43 00000000 08 00 00") + std::string(13, '\0') +
      hex("4155 000000000000000000 43 00000000 50 00 00") + std::string(13, '\0') +
      hex("4155 4e52 00000000000000 4e 00000000 04 00 00") + std::string(13, '\0') + hex("0d00 1a");
  EXPECT_EQ(au, expected);
  // af and em: the same bytes but for the three date bytes.
  for (const char* other : {"af.dbf", "em.dbf"}) {
    std::string bytes = read_file(dir.path() / other);
    ASSERT_EQ(bytes.size(), au.size());
    // Copying au's date bytes in place means a date change between the writes of two files cannot
    // fail the comparison.
    bytes.replace(1, 3, au.substr(1, 3));
    EXPECT_EQ(bytes, au) << other;
  }
}

TEST_F(Generate, CoreHasItsMemoFieldAndTheOtherHeadersTheirLengths) {
  GENERATE(run);
  const std::string core = read_file(dir.path() / "core.dbf");
  // 0x83 marks a table with a memo file, while the other tables start with 0x03.
  EXPECT_EQ(static_cast<unsigned char>(core[0]), 0x83);
  EXPECT_EQ(le16_at(core, 8), 898);
  // 2489 is one deletion-flag byte plus the 2488 bytes of the 27 field widths. The header length
  // of 898 is 32 + 27 * 32 + 2.
  EXPECT_EQ(le16_at(core, 10), 2489);
  // The sixth descriptor starts at 32 + 5 * 32 = 192. Its type byte sits at offset 11 and its
  // length at offset 16.
  EXPECT_EQ(core.substr(32 + 5 * 32, 3), std::string("AB\0", 3));
  EXPECT_EQ(core[32 + 5 * 32 + 11], 'M');
  EXPECT_EQ(core[32 + 5 * 32 + 16], 10);
  const std::pair<const char*, int> record_lengths[] = {
      {"data.dbf", 214}, {"cs.dbf", 349}, {"cr.dbf", 652}, {"csau.dbf", 21}};
  for (const auto& [name, length] : record_lengths) {
    const std::string bytes = read_file(dir.path() / name);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03) << name;
    EXPECT_EQ(le16_at(bytes, 10), length) << name;
  }
}

TEST_F(Generate, ReplacesTablesAndTheStructureTableOfAnEarlierRun) {
  // The leftovers have the wrong sizes and are not valid tables, so GENERATE must overwrite them
  // rather than open them.
  write_file(dir.path() / "temp.dbf", "left over, not even a table");
  write_file(dir.path() / "core.dbt", std::string(4096, 'm'));
  write_file(dir.path() / "core.dbf", std::string(5000, 'c'));
  write_file(dir.path() / "data.dbf", std::string(300, 'd'));
  GENERATE(run);
  EXPECT_TRUE(errors.raised.empty());
  EXPECT_EQ(fs::file_size(dir.path() / "core.dbf"), 899u);
  EXPECT_EQ(fs::file_size(dir.path() / "core.dbt"), 512u);
  EXPECT_EQ(fs::file_size(dir.path() / "data.dbf"), 99u);
  EXPECT_FALSE(fs::exists(dir.path() / "temp.dbf"));
}

TEST_F(Generate, AMissingTableIsSkippedAfterDefault) {
  // Each later table still has its empty size, so the single DBFNTX/1004 raise skips only cs and
  // GENERATE goes on to cr and csau.
  fs::create_directory(dir.path() / "cs.dbf");  // cannot be created
  GENERATE(run);
  EXPECT_EQ(errors.codes(), (std::vector<std::string>{"DBFNTX/1004"}));
  EXPECT_EQ(errors.raised[0].file_name, "cs.dbf");
  EXPECT_EQ(fs::file_size(dir.path() / "cr.dbf"), 227u);
  EXPECT_EQ(fs::file_size(dir.path() / "csau.dbf"), 131u);
}

// The script takes table names as arguments and prints each table's name, its record count and
// every field as name:type:length:decimals. lowernames=False keeps the field names as stored.
const char* kSchemaReader = R"(import sys, dbfread
for name in sys.argv[1:]:
    t = dbfread.DBF(name, encoding='latin-1', lowernames=False)
    print(name, len(t), ' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
)";

TEST_F(Generate, AnIndependentReaderSeesEachSchema) {
  // This test needs the Python dbfread module and skips when it cannot be run.
  if (!dbfread_available()) GTEST_SKIP() << kDbfreadMissing;
  GENERATE(run);
  std::string tables;
  for (const char* t : kTables) tables += std::string(t) + ".dbf ";
  const std::string people = "NR:C:8:0 AU:C:80:0 AUNR:N:4:0";
  EXPECT_EQ(run_dbfread_script(kSchemaReader, tables),
            "data.dbf 0 DATA:C:210:0 FIELDN:C:3:0\n"
            "au.dbf 0 " + people + "\n"
            "af.dbf 0 " + people + "\n"
            "em.dbf 0 " + people + "\n"
            "cs.dbf 0 NR:C:8:0 CSNR:N:6:0 CS:C:254:0 COUNTRY:C:80:0\n"
            "cr.dbf 0 NR:C:8:0 CR:C:254:0 RAU:C:254:0 RPY:N:5:0 JOURNALCR:C:40:0 DOI:C:90:0\n"
            "core.dbf 0 NR:C:8:0 TI:C:254:0 SO:C:154:0 LA:C:10:0 DT:C:50:0 AB:M:10:0 SN:C:15:0 "
            "PU:C:50:0 TC:N:6:0 BP:C:10:0 EP:C:10:0 PG:C:3:0 J9:C:40:0 PY:C:10:0 PD:C:10:0 "
            "VL:C:10:0 IS:C:5:0 UT:C:30:0 RP:C:254:0 DE:C:254:0 NREF:N:5:0 WC:C:254:0 SC:C:254:0 "
            "ID:C:254:0 FU:C:254:0 FX:C:254:0 PMID:C:20:0\n"
            "csau.dbf 0 NR:C:8:0 AFNR:N:6:0 CSNR:N:6:0\n");
}

TEST_F(Generate, TheTraceShowsGenerateAndItsOperations) {
  // A create error inside GENERATE: the frames at the raise name the
  // operation, GENERATE and its line.
  fs::create_directory(dir.path() / "data.dbf");
  std::vector<CallFrame> seen;
  // The handler copies the frames only at the first raise. Answering Default lets GENERATE carry
  // on.
  struct Recording final : ErrorHandler {
    std::vector<CallFrame>* seen;
    const CallFrames* frames;
    Choice raise(ErrorRecord&) override {
      if (seen->empty()) *seen = frames->frames();
      return Choice::Default;
    }
  } recording;
  recording.seen = &seen;
  recording.frames = &run.frames;
  // This replaces the scripted handler, so the raise reaches the recording handler instead.
  run.errors = &recording;
  GENERATE(run);
  ASSERT_GE(seen.size(), 2u);
  // The outermost frame is GENERATE itself, marked as a program routine, and the frame after it is
  // the create operation that failed.
  EXPECT_EQ(seen.front().name, "GENERATE");
  EXPECT_TRUE(seen.front().program_routine);
  EXPECT_EQ(seen.front().line, 3);
  EXPECT_EQ(seen[1].name, "__DBCREATE");
}

}  // namespace
}  // namespace zolm::test
