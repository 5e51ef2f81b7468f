// A whole headless run on each real export: the run ends and every table it
// leaves, those of the import and of the analyses, opens in an independent
// reader (python3-dbfread) with as many records as its header states.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/dbfread.h"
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

class RealExportRun : public ::testing::TestWithParam<const char*> {};

TEST_P(RealExportRun, EndsAndEveryTableOpensWithItsHeaderCount) {
  const fs::path source = real_export(GetParam());
  if (!fs::exists(source)) GTEST_SKIP() << real_export_missing(source);
  if (!dbfread_available()) GTEST_SKIP() << kDbfreadMissing;
  TempDir folder;
  fs::copy_file(source, folder.path() / "data.txt");
  // Any key for the help page; 0000 and 9999 answer the year window.
  const HeadlessRun run = run_headless(folder.path(), " 00009999");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(folder.path() / "abstract.txt"));

  const std::string counts = run_dbfread_script(kCounter, quoted(folder.path().string()));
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
}

INSTANTIATE_TEST_SUITE_P(Exports, RealExportRun, ::testing::Values("small-50.txt", "medium-500.txt"),
                         [](const auto& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('-'));
                         });

}  // namespace
}  // namespace zolm::test
