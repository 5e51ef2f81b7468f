// Two runs in one folder: a second run started while the first works (at a
// spread of moments of the first) ends at once with exit code 4 and the
// refusal on standard error, and writes, replaces or empties nothing; the
// first then ends as a run alone does, with the same files.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/folder_files.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMoments = 8;
constexpr const char* kKeys = " 00002025";  // the help page, then the year window

// Whether some process holds the folder's lock.
bool folder_locked(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

TEST(OneRunPerFolder, ASecondRunEndsWith4AndChangesNothingOfTheFirst) {
  TempDir scratch;
  const std::string input = generated_export({.records = 200, .last_year = 2025});
  const fs::path keys = scratch.path() / "keys";
  write_file(keys, kKeys);

  // A run alone, and how long it takes here (the shorter of two).
  const fs::path alone = folder_with_data(scratch.path(), "alone", input);
  const auto duration = shorter_of_two_runs(alone, keys, scratch.path() / "alone.err");
  ASSERT_TRUE(duration) << read_file(scratch.path() / "alone.err");
  const auto alone_files = folder_files(alone);

  int status = 0;
  int refused = 0;
  for (int i = 0; i < kMoments; ++i) {
    SCOPED_TRACE("moment " + std::to_string(i));
    const fs::path folder = folder_with_data(scratch.path(), "moment-" + std::to_string(i), input);
    // An earlier run's file, which the second run must not touch either.
    write_file(folder / "cr.dbf", "earlier run");
    const fs::path first_err = scratch.path() / ("first-" + std::to_string(i) + ".err");
    const pid_t first = start_headless(folder, keys, first_err);
    // The moments are counted from when the first run holds its folder (on a
    // busy machine its start alone may take a good part of a run).
    const auto limit = Clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (!folder_locked(folder) && Clock::now() < limit && !ended) {
      ended = ::waitpid(first, &status, WNOHANG) == first;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended) continue;  // no moment of it was seen
    std::this_thread::sleep_for(*duration * i / kMoments);
    // The first run stopped while the second one tries, so that what the
    // second leaves can be told apart from what the first writes.
    ::kill(first, SIGSTOP);
    ::waitpid(first, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) continue;  // it had ended already: no moment here
    if (folder_locked(folder)) {
      ++refused;
      const auto before = folder_files(folder);
      const HeadlessRun second = run_headless(folder, kKeys);
      EXPECT_EQ(second.exit_code, 4);
      EXPECT_EQ(second.err, "Another run is using this folder.\n");
      EXPECT_EQ(second.out, "");
      EXPECT_EQ(differing_files(before, folder_files(folder)), "") << "the second run changed these";
    }
    ::kill(first, SIGCONT);
    ::waitpid(first, &status, 0);
    EXPECT_EQ(exit_code_of(status), 0) << read_file(first_err);
    EXPECT_EQ(differing_files(alone_files, folder_files(folder)), "");
  }
  EXPECT_GE(refused, kMoments / 2) << "too few moments found the first run holding its folder";
}

// The lock comes first: a folder held by another (here the test) refuses the
// run with 4 before the help page, also where "data.txt" would be refused
// (no records) or is missing, and leaves every file as it was.
TEST(OneRunPerFolder, AHeldFolderIsRefusedBeforeEverythingElse) {
  const struct {
    const char* what;
    bool has_data;
    std::string data;
  } cases[] = {
      {"an export", true, generated_export({.records = 20})}, {"no records", true, ""}, {"no data.txt", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    if (c.has_data) write_file(folder.path() / "data.txt", c.data);
    write_file(folder.path() / "au.dbf", "earlier run");
    const auto before = folder_files(folder.path());
    const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const HeadlessRun r = run_headless(folder.path(), kKeys);
    ::close(held);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.err, "Another run is using this folder.\n");
    EXPECT_EQ(differing_files(before, folder_files(folder.path())), "");
  }
}

}  // namespace
}  // namespace zolm::test
