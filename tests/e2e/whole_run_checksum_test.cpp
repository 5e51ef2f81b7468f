// A whole run on a generated export of 200 records must leave output files
// with exactly the bytes recorded in whole_run_checksums.txt (the date bytes
// of each table header aside). Speed work on the store and the steps must
// keep this passing: it changes how fast, never what is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kChecksums = fs::path(ZOLM_SOURCE_DIR) / "tests" / "e2e" / "whole_run_checksums.txt";

// FNV-1a, 64 bits.
std::uint64_t checksum(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// One line per file of the folder but data.txt, in name order: name, size and
// checksum; the date of last update (bytes 1-3) of a table is left out.
std::string checksum_list(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "data.txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) {
    std::string bytes = read_file(folder / name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dbf") == 0 && bytes.size() >= 4) {
      bytes[1] = bytes[2] = bytes[3] = 0;
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s %zu %016llx\n", name.c_str(), bytes.size(),
                  static_cast<unsigned long long>(checksum(bytes)));
    list += line;
  }
  return list;
}

TEST(WholeRunChecksums, OutputFilesOfAGeneratedExportKeepTheirBytes) {
  TempDir folder;
  write_file(folder.path() / "data.txt", generated_export({.records = 200, .seed = 1, .last_year = 2025}));
  // The help page, then the year window 0000 to 2025 (fixed, not the clock's).
  const HeadlessRun r = run_headless(folder.path(), " 00002025");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string actual = checksum_list(folder.path());
  EXPECT_EQ(actual, read_file(kChecksums))
      << "the output files differ from " << kChecksums << "; the run now gives:\n"
      << actual;
}

}  // namespace
}  // namespace zolm::test
