// A run over an empty export creates the working tables and leaves them
// empty: nothing is ever appended to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_program.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

TEST(GenerateRun, AnEmptyExportLeavesTheEightTablesEmpty) {
  TempDir folder;
  TempDir io;
  write_file(folder.path() / "data.txt", "");
  write_file(io.path() / "in", " ");
  const int rc = shell_status("cd " + quoted(folder.path().string()) + " && " + quoted(ZOLM_BINARY) +
                              " < " + quoted((io.path() / "in").string()) + " > /dev/null 2>&1");
  EXPECT_EQ(rc, 0);
  const std::pair<const char*, std::uintmax_t> sizes[] = {
      {"data.dbf", 99}, {"au.dbf", 131},  {"af.dbf", 131},   {"em.dbf", 131},  {"cs.dbf", 163},
      {"cr.dbf", 227},  {"core.dbf", 899}, {"core.dbt", 512}, {"csau.dbf", 131},
  };
  for (const auto& [name, size] : sizes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(folder.path() / name));
    EXPECT_EQ(fs::file_size(folder.path() / name), size);
  }
}

}  // namespace
}  // namespace zolm::test
