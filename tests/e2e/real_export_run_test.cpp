// A whole headless run on each real export: the run ends and every table it
// leaves, those of the import and of the analyses, opens in an independent
// reader (python3-dbfread) with as many records as its header states, and
// every text but those of the line table decodes as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/dbfread.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/real_exports.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// One line per table: its name, the header's record count, the records the
// reader read (memo texts included), and whether the file's size is the
// header, the records and the end byte.
const char* const kCounter = R"(import os, sys, dbfread
for name in sorted(os.listdir(sys.argv[1])):
    if not name.endswith('.dbf'):
        continue
    path = os.path.join(sys.argv[1], name)
    t = dbfread.DBF(path, encoding='latin-1')
    read = sum(1 for _ in t.records) + sum(1 for _ in t.deleted)
    h = t.header
    whole = os.path.getsize(path) == h.headerlen + h.numrecords * h.recordlen + 1
    print(name, h.numrecords, read, 'whole' if whole else 'cut')
)";

// One line per table but `data` (which keeps the export's bytes by
// position), and for "abstract.txt": its name and "utf-8" when every text,
// memo texts included, decodes as UTF-8, else "not-utf-8" and where.
const char* const kUtf8Check = R"(import os, sys, dbfread
for name in sorted(os.listdir(sys.argv[1])):
    path = os.path.join(sys.argv[1], name)
    try:
        if name.endswith('.dbf') and name != 'data.dbf':
            for _ in dbfread.DBF(path, encoding='utf-8', char_decode_errors='strict'):
                pass
        elif name == 'abstract.txt':
            open(path, 'rb').read().decode('utf-8')
        else:
            continue
        print(name, 'utf-8')
    except UnicodeDecodeError as e:
        print(name, 'not-utf-8', e)
)";

// Every table but `data` and "abstract.txt" decode as UTF-8: no cut to a
// field's width ends inside a character.
void expect_utf8_texts(const fs::path& folder) {
  const std::string checked = run_dbfread_script(kUtf8Check, quoted(folder.string()));
  SCOPED_TRACE(checked);
  std::istringstream lines(checked);
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find(' '));
    EXPECT_EQ(line, name + " utf-8");
    seen.insert(name);
  }
  for (const char* table : {"core.dbf", "au.dbf", "af.dbf", "em.dbf", "cs.dbf", "cr.dbf", "de.dbf", "id.dbf",
                            "wc.dbf", "abstract.txt"}) {
    EXPECT_TRUE(seen.count(table)) << table;
  }
}

class RealExportRun : public RealExportTest {};

TEST_P(RealExportRun, EndsAndEveryTableOpensWithItsHeaderCount) {
  if (!dbfread_available()) GTEST_SKIP() << kDbfreadMissing;
  // Any key for the help page; 0000 and 9999 answer the year window.
  const HeadlessRun run = run_headless(folder(), " 00009999");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(folder() / "abstract.txt"));

  const std::string counts = run_dbfread_script(kCounter, quoted(folder().string()));
  SCOPED_TRACE(counts);
  std::istringstream lines(counts);
  std::set<std::string> seen;
  std::string name;
  long header = 0;
  long read = 0;
  std::string whole;
  while (lines >> name >> header >> read >> whole) {
    SCOPED_TRACE(name);
    seen.insert(name);
    EXPECT_EQ(read, header);
    EXPECT_EQ(whole, "whole");
  }
  for (const char* table : {"data.dbf", "core.dbf", "au.dbf", "af.dbf", "em.dbf", "cs.dbf", "csau.dbf", "cr.dbf",
                            "de.dbf", "id.dbf", "wc.dbf", "temp.dbf", "wc10.dbf", "zolm2.dbf", "zolm.dbf",
                            "median.dbf"}) {
    EXPECT_TRUE(seen.count(table)) << table;
  }
  expect_utf8_texts(folder());
}

// A generated export: UTF-8 names, some in lines longer than their field.
TEST(GeneratedExportRun, EveryTextButTheLineTableDecodesAsUtf8) {
  if (!dbfread_available()) GTEST_SKIP() << kDbfreadMissing;
  TempDir folder;
  // An e-mail line of these is cut inside a character at 80.
  write_file(folder.path() / "data.txt", generated_export({.records = 200, .seed = 1}));
  const HeadlessRun run = run_headless(folder.path(), " 00009999");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  expect_utf8_texts(folder.path());
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExportRun, real_exports(), real_export_test_name);

}  // namespace
}  // namespace zolm::test
