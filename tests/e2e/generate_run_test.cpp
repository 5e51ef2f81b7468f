// A run in a folder with a "data.txt" creates the working tables with their
// schemas (the later steps append records but never change a layout).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_run.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

TEST(GenerateRun, CreatesTheWorkingTablesWithTheirLayouts) {
  TempDir folder;
  write_file(folder.path() / "data.txt", "PT J\nER\n");
  // A key for the help page; Enter twice keeps the year window's defaults.
  EXPECT_EQ(run_headless(folder.path(), " \r\r").exit_code, 0);
  // Header length and record length of each table.
  const struct {
    const char* name;
    int header;
    int record;
  } layouts[] = {
      {"data.dbf", 98, 214}, {"au.dbf", 130, 93},  {"af.dbf", 130, 93},   {"em.dbf", 130, 93},
      {"cs.dbf", 162, 349},  {"cr.dbf", 226, 652}, {"core.dbf", 898, 2489}, {"csau.dbf", 130, 21},
  };
  for (const auto& t : layouts) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(fs::exists(folder.path() / t.name));
    const std::string bytes = read_file(folder.path() / t.name);
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(t.header + 1));
    EXPECT_EQ(le16_at(bytes, 8), t.header);
    EXPECT_EQ(le16_at(bytes, 10), t.record);
  }
  EXPECT_TRUE(fs::exists(folder.path() / "core.dbt"));
}

}  // namespace
}  // namespace zolm::test
