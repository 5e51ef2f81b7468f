// A run in a folder with a "data.txt" creates the working tables with their
// schemas (the later steps append records but never change a layout).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_program.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

TEST(GenerateRun, CreatesTheWorkingTablesWithTheirLayouts) {
  TempDir folder;
  TempDir io;
  write_file(folder.path() / "data.txt", "");
  write_file(io.path() / "in", " ");
  const int rc = shell_status("cd " + quoted(folder.path().string()) + " && " + quoted(ZOLM_BINARY) +
                              " < " + quoted((io.path() / "in").string()) + " > /dev/null 2>&1");
  EXPECT_EQ(rc, 0);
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
