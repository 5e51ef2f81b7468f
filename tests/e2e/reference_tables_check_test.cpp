// A whole headless run on each real export and on a generated one, then an
// independent script reads "data2.txt" on its own and checks every field of
// `cr`, `de`, `id` and `wc` and the bytes of "temp.txt" and "abstract.txt"
// against what the lines give (reference_tables_check.py, which reads the
// tables straight from their bytes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/real_exports.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(ZOLM_SOURCE_DIR) / "tests" / "e2e" / "reference_tables_check.py";

// Runs the program over data.txt in folder, then the script; its output.
std::string run_and_check(const fs::path& folder) {
  const HeadlessRun run = run_headless(folder, " 00009999");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return shell_output("/usr/bin/python3 " + quoted(kScript.string()) + " " + quoted(folder.string()) + " 2>&1");
}

bool python_available() { return shell_status("/usr/bin/python3 -c '' 2>/dev/null") == 0; }

class ReferenceTablesCheck : public RealExportTest {};

TEST_P(ReferenceTablesCheck, RealExport) {
  if (!python_available()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  const std::string report = run_and_check(folder());
  EXPECT_TRUE(report.ends_with("problems: 0\n")) << report;
}

INSTANTIATE_TEST_SUITE_P(Exports, ReferenceTablesCheck, real_exports(), real_export_test_name);

// The generated export holds references broken into three pieces and more,
// two DOIs, year-first and patent shapes.
TEST(ReferenceTablesCheckGenerated, GeneratedExport) {
  if (!python_available()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  TempDir folder;
  write_file(folder.path() / "data.txt", generated_export({.records = 300, .seed = 7}));
  const std::string report = run_and_check(folder.path());
  EXPECT_TRUE(report.ends_with("problems: 0\n")) << report;
}

}  // namespace
}  // namespace zolm::test
