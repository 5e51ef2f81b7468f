// SIGTERM at a spread of moments of a whole run: each time the program ends
// with exit code 143 (128 + SIGTERM) and every table and memo file it leaves
// is true.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "bench/export_generator.h"
#include "support/headless_run.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMoments = 12;

TEST(SigtermRun, StopsWithCode143AndLeavesTrueTablesAtEveryMoment) {
  TempDir scratch;
  std::ostringstream text;
  bench::write_export(text, bench::ExportOptions{200});
  const std::string input = text.str();
  const fs::path keys = scratch.path() / "keys";
  write_file(keys, " \r\r");  // the help page, then the year window's two fields

  // How long a whole run takes here (the shorter of two).
  const fs::path whole = scratch.path() / "whole";
  fs::create_directory(whole);
  write_file(whole / "data.txt", input);
  int status = 0;
  Clock::duration duration = Clock::duration::max();
  for (int run = 0; run < 2; ++run) {
    const auto start = Clock::now();
    ::waitpid(start_headless(whole, keys, scratch.path() / "whole.err"), &status, 0);
    duration = std::min(duration, Clock::now() - start);
    ASSERT_EQ(exit_code_of(status), 0) << read_file(scratch.path() / "whole.err");
  }

  std::vector<fs::path> folders;
  int stopped = 0;
  for (int i = 1; i <= kMoments; ++i) {
    const fs::path folder = scratch.path() / ("moment-" + std::to_string(i));
    const fs::path err = scratch.path() / ("moment-" + std::to_string(i) + ".err");
    fs::create_directory(folder);
    write_file(folder / "data.txt", input);
    const pid_t pid = start_headless(folder, keys, err);
    std::this_thread::sleep_for(duration * i / (kMoments + 2));
    // Stopped first, so that the signal cannot come after the run's end
    // unnoticed: a run that ended already has no moment here.
    ::kill(pid, SIGSTOP);
    ::waitpid(pid, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) continue;
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
    ::waitpid(pid, &status, 0);
    ++stopped;
    folders.push_back(folder);
    SCOPED_TRACE("moment " + std::to_string(i));
    EXPECT_EQ(exit_code_of(status), 143);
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
