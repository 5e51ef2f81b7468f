// Every signal that ends a process by default and may be caught stops the run
// as SIGTERM does: at a spread of moments of a whole run each ends it with
// 128 + its number and leaves only true tables. A signal that the parent set
// to be ignored stays ignored: the run goes on and ends as a run alone does.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/folder_files.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BreakSignalsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = generated_export({.records = 200, .last_year = 2025});
    keys_ = scratch_.path() / "keys";
    write_file(keys_, " 00002025");  // the help page, then the year window
    // A run alone, and how long it takes here (the shorter of two).
    alone_ = make_folder("alone");
    const auto duration = shorter_of_two_runs(alone_, keys_, scratch_.path() / "alone.err");
    ASSERT_TRUE(duration) << read_file(scratch_.path() / "alone.err");
    duration_ = *duration;
  }

  fs::path make_folder(const std::string& name) { return folder_with_data(scratch_.path(), name, input_); }

  // Starts a run in the folder, lets it work for the given part of a whole
  // run, stops it and sends it the signals; gives the exit status, or nothing
  // when the run had already ended (that moment does not count).
  std::optional<int> signalled_run_at(const fs::path& folder, const fs::path& err, double part,
                                      const std::vector<int>& signals,
                                      const std::function<void()>& before_exec = {}) {
    return signalled_run(folder, keys_, err, std::chrono::duration_cast<Clock::duration>(duration_ * part), signals,
                         before_exec);
  }

  TempDir scratch_;
  std::string input_;
  fs::path keys_;
  fs::path alone_;
  Clock::duration duration_{};
};

TEST_F(BreakSignalsRun, EachSignalStopsTheRunWith128PlusItsNumberAndTrueTables) {
  struct Named {
    int number;
    const char* name;
  };
  const std::vector<Named> signals = {
      {SIGHUP, "HUP"},         {SIGINT, "INT"},          {SIGQUIT, "QUIT"},          {SIGTERM, "TERM"},
      {SIGALRM, "ALRM"},       {SIGUSR1, "USR1"},        {SIGUSR2, "USR2"},          {SIGVTALRM, "VTALRM"},
      {SIGPROF, "PROF"},       {SIGXCPU, "XCPU"},        {SIGIO, "IO"},              {SIGPWR, "PWR"},
      {SIGSTKFLT, "STKFLT"},   {SIGRTMIN, "RTMIN"},      {SIGRTMIN + 1, "RTMIN+1"},  {SIGRTMIN + 15, "RTMIN+15"},
      {SIGRTMAX - 1, "RTMAX-1"}, {SIGRTMAX, "RTMAX"},
  };
  // Each signal at two moments, the first rising over the run with the
  // signal's place in the list and the second falling.
  const int n = static_cast<int>(signals.size());
  std::vector<fs::path> folders;
  int counted = 0;
  int runs = 0;
  for (int i = 0; i < n; ++i) {
    for (double part : {(i + 1.0) / (n + 2), (n - i + 0.5) / (n + 2)}) {
      const Named& s = signals[static_cast<std::size_t>(i)];
      const std::string name = std::string(s.name) + "-" + std::to_string(runs++);
      const fs::path folder = make_folder(name);
      const fs::path err = scratch_.path() / (name + ".err");
      const std::optional<int> status = signalled_run_at(folder, err, part, {s.number});
      if (!status) continue;
      ++counted;
      folders.push_back(folder);
      SCOPED_TRACE(std::string("SIG") + s.name + " at " + std::to_string(part) + " of the run");
      EXPECT_EQ(exit_code_of(*status), 128 + s.number);
      // The cancel's lines when a keyboard check took the signal; nothing
      // when it came after the last one.
      const std::string text = read_file(err);
      if (!text.empty()) {
        EXPECT_EQ(text.rfind("\r\nCancelled at: ", 0), 0u) << text;
      }
    }
  }
  EXPECT_GE(counted, runs / 2) << "too few runs were still going when their signal came";
  EXPECT_EQ(table_faults(folders), "");
}

TEST_F(BreakSignalsRun, ASignalIgnoredByTheParentStaysIgnored) {
  // As nohup leaves SIGHUP; SIGUSR1 and a real-time signal the same way.
  const std::vector<int> ignored = {SIGHUP, SIGUSR1, SIGRTMIN + 2};
  int counted = 0;
  for (double part : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE("at " + std::to_string(part) + " of the run");
    const std::string name = "ignored-" + std::to_string(counted) + "-" + std::to_string(part);
    const fs::path folder = make_folder(name);
    const fs::path err = scratch_.path() / (name + ".err");
    const std::optional<int> status = signalled_run_at(folder, err, part, ignored, [&] {
      for (int s : ignored) ::signal(s, SIG_IGN);
    });
    if (!status) continue;
    ++counted;
    EXPECT_EQ(exit_code_of(*status), 0) << read_file(err);
    EXPECT_EQ(differing_files(folder_files(alone_), folder_files(folder)), "");
  }
  EXPECT_GE(counted, 1) << "no run was still going when its signals came";
}

}  // namespace
}  // namespace zolm::test
