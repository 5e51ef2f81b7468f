// SIGTERM at a spread of moments of a whole run: each time the program ends
// with exit code 143 (128 + SIGTERM) and every table and memo file it leaves
// is true.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMoments = 12;

TEST(SigtermRun, StopsWithCode143AndLeavesTrueTablesAtEveryMoment) {
  TempDir scratch;
  const std::string input = generated_export({.records = 200});
  const fs::path keys = scratch.path() / "keys";
  write_file(keys, " \r\r");  // the help page, then the year window's two fields

  // How long a whole run takes here (the shorter of two).
  const fs::path whole = folder_with_data(scratch.path(), "whole", input);
  const auto duration = shorter_of_two_runs(whole, keys, scratch.path() / "whole.err");
  ASSERT_TRUE(duration) << read_file(scratch.path() / "whole.err");

  std::vector<fs::path> folders;
  int stopped = 0;
  for (int i = 1; i <= kMoments; ++i) {
    const fs::path folder = folder_with_data(scratch.path(), "moment-" + std::to_string(i), input);
    const fs::path err = scratch.path() / ("moment-" + std::to_string(i) + ".err");
    // A run that ended already has no moment here.
    const std::optional<int> status = signalled_run(folder, keys, err, *duration * i / (kMoments + 2), {SIGTERM});
    if (!status) continue;
    ++stopped;
    folders.push_back(folder);
    SCOPED_TRACE("moment " + std::to_string(i));
    EXPECT_EQ(exit_code_of(*status), 143);
    const std::string text_err = read_file(err);
    // The cancel's lines when a keyboard check took the signal; nothing when
    // it came after the last one.
    if (!text_err.empty()) {
      EXPECT_EQ(text_err.rfind("\r\nCancelled at: ", 0), 0u) << text_err;
    }
  }
  EXPECT_GE(stopped, kMoments / 2) << "too few runs were still going when their signal came";
  EXPECT_EQ(table_faults(folders), "");
}

}  // namespace
}  // namespace zolm::test
