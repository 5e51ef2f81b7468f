// Fault injection over the whole run: a first run counts the writes of every
// file; then, for a spread of write numbers over the whole run (the first and
// the last write of every table, memo and order file among them), the run is
// repeated with that write failing as on a full disk (the write alone, whole
// or after half of its bytes, or every write from it on that needs new space)
// and the error answered with Quit, and, where the error offers Default, once
// more with the disk staying full and Default answered wherever it is offered. Every run must end
// with exit code 1, and every table and memo file it leaves must be true.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/memory_console.h"
#include "platform/write_faults.h"
#include "run/main_routine.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"
#include "support/generated_export.h"
#include "support/real_exports.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// The keys of a whole run: any key for the help page, Enter twice for the
// year window.
constexpr const char* kKeys = " \r\r";
// Write numbers spread evenly over the run, beside the first and last writes
// of each file; the runs are shared out among this many test cases, which
// CTest runs side by side.
constexpr int kSpread = 40;
constexpr int kShards = 4;

// The error report's answers without the box: Default where the record offers
// it and the run asks for it, otherwise Quit (exit code 1).
class Answers final : public ErrorHandler {
 public:
  explicit Answers(bool default_where_offered) : default_(default_where_offered) {}
  Choice raise(ErrorRecord& error) override {
    raised.push_back(error);
    if (default_ && error.can_default) return Choice::Default;
    throw RunStop{1};
  }
  std::vector<ErrorRecord> raised;

 private:
  bool default_;
};

struct RunOutcome {
  int exit_code = -1;
  std::vector<ErrorRecord> raised;
};

// The whole program in process, in folder, as main() runs it.
RunOutcome run_program(const fs::path& folder, bool default_where_offered) {
  const fs::path back = fs::current_path();
  fs::current_path(folder);
  auto backend = std::make_unique<platform::MemoryConsole>(25, 80);
  backend->push_text(kKeys);
  RunContext ctx(std::move(backend));
  Answers answers(default_where_offered);
  ctx.errors = &answers;
  RunOutcome outcome;
  outcome.exit_code = run_to_stop(ctx, main_routine);
  outcome.raised = answers.raised;
  fs::current_path(back);
  return outcome;
}

std::string export_bytes() {
  const fs::path real = test::real_export("small-50.txt");
  if (fs::exists(real)) return read_file(real);
  // Without the real exports, a made-up one of the same size does the work.
  return generated_export({.records = 50});
}

bool is_store_file(const std::string& name) {
  for (const char* ext : {".dbf", ".dbt", ".ntx"}) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) return true;
  }
  return false;
}

// The write numbers to fail: the first and the last write of each table,
// memo and order file, and kSpread more spread evenly from the first write
// of the run to its last.
std::vector<std::uint64_t> points_of(const std::vector<std::string>& log) {
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> ends;
  for (std::uint64_t k = 1; k <= log.size(); ++k) {
    if (!is_store_file(log[k - 1])) continue;
    auto [it, fresh] = ends.try_emplace(log[k - 1], k, k);
    if (!fresh) it->second.second = k;
  }
  std::set<std::uint64_t> points;
  for (const auto& [name, range] : ends) {
    points.insert(range.first);
    points.insert(range.second);
  }
  const std::uint64_t total = log.size();
  for (int i = 0; i < kSpread; ++i) points.insert(1 + (total - 1) * static_cast<std::uint64_t>(i) / (kSpread - 1));
  return {points.begin(), points.end()};
}

std::string describe(const std::vector<ErrorRecord>& raised) {
  std::string out;
  for (const ErrorRecord& e : raised) out += " " + e.subsystem + "/" + std::to_string(e.subcode) + " " + e.file_name;
  return out;
}

class WholeRunFaults : public ::testing::TestWithParam<int> {};

TEST_P(WholeRunFaults, EveryFailedWriteEndsWithCode1AndTrueTables) {
  const int shard = GetParam();
  TempDir scratch;
  const std::string input = export_bytes();

  // The run without faults: its writes, file by file.
  const fs::path counted = scratch.path() / "counted";
  fs::create_directory(counted);
  write_file(counted / "data.txt", input);
  platform::write_faults::start_log();
  const RunOutcome clean = run_program(counted, false);
  const std::vector<std::string> log = platform::write_faults::take_log();
  ASSERT_EQ(clean.exit_code, 0) << describe(clean.raised);
  ASSERT_GT(log.size(), 50u);
  const std::vector<std::uint64_t> points = points_of(log);
  ASSERT_GE(points.size(), 50u);

  std::vector<fs::path> folders{counted};
  std::string failures;
  for (std::size_t i = static_cast<std::size_t>(shard); i < points.size(); i += kShards) {
    const std::uint64_t k = points[i];
    const std::string what = "write " + std::to_string(k) + " (" + log[k - 1] + ")";
    // Quit at the failure. Taking turns: write k fails whole, or after half
    // of its bytes, or the disk is full from write k on.
    const fs::path quit = scratch.path() / ("quit-" + std::to_string(k));
    platform::WriteFault fault{k, {}, platform::WriteFault::Mode::Once, i % 3 == 1};
    if (i % 3 == 2) fault.mode = platform::WriteFault::Mode::DiskFull;
    bool failed = false;
    auto run_with_fault = [&] {
      fs::remove_all(quit);
      fs::create_directory(quit);
      write_file(quit / "data.txt", input);
      platform::write_faults::arm(fault);
      RunOutcome outcome = run_program(quit, false);
      const bool struck = platform::write_faults::struck();
      failed = platform::write_faults::failed();
      platform::write_faults::disarm();
      return std::make_pair(outcome, struck);
    };
    auto [q, struck] = run_with_fault();
    // When no write from k on grows a file, a full disk fails nothing and the
    // run rightly ends well: write k is then made to fail alone instead, and
    // there is no full disk to answer Default to.
    const bool full_disk_fails_nothing = fault.mode == platform::WriteFault::Mode::DiskFull && !failed;
    if (full_disk_fails_nothing) {
      fault.mode = platform::WriteFault::Mode::Once;
      std::tie(q, struck) = run_with_fault();
    }
    folders.push_back(quit);
    if (!struck || q.exit_code != 1 || q.raised.empty() || q.raised.front().os_code != 112) {
      failures += what + ", Quit: exit code " + std::to_string(q.exit_code) + ", errors" + describe(q.raised) + "\n";
    }
    if (full_disk_fails_nothing || q.raised.empty() || !q.raised.front().can_default) continue;

    // Default where offered, on a disk that stays full from write k on.
    const fs::path def = scratch.path() / ("default-" + std::to_string(k));
    fs::create_directory(def);
    write_file(def / "data.txt", input);
    platform::write_faults::arm(platform::WriteFault{k, {}, platform::WriteFault::Mode::DiskFull, false});
    const RunOutcome d = run_program(def, true);
    platform::write_faults::disarm();
    folders.push_back(def);
    if (d.exit_code != 1) {
      failures += what + ", Default: exit code " + std::to_string(d.exit_code) + ", errors" + describe(d.raised) + "\n";
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_EQ(table_faults(folders), "");
}

INSTANTIATE_TEST_SUITE_P(Shares, WholeRunFaults, ::testing::Range(0, kShards),
                         [](const auto& info) { return "Share" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace zolm::test
