// "abstract.txt" that cannot be created: the whole run shows its create error
// box. Quit ends the run with exit code 1 and the message on standard error;
// after Default the run goes on to its normal end without the file.
#include <filesystem>
#include <string>

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/folder_files.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

const std::string kBox = "\r\nError TERM/2020  Create error: abstract.txt (DOS Error 5)\r\n";

class AbstractFileErrorsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = generated_export({.records = 60, .last_year = 2025});
    alone_ = make_folder("alone");
    const HeadlessRun r = run_headless(alone_, " 00002025");
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }

  fs::path make_folder(const std::string& name) { return folder_with_data(scratch_.path(), name, input_); }

  TempDir scratch_;
  std::string input_;
  fs::path alone_;
};

TEST_F(AbstractFileErrorsRun, ADirectoryOfItsNameGivesTheBoxQuitEndsWith1) {
  const fs::path folder = make_folder("quit");
  fs::create_directory(folder / "abstract.txt");
  const HeadlessRun r = run_headless(folder, " q");  // the help page, then Quit in the box
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind(kBox, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Called from FCREATE(0)"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(folder / "abstract.txt"));
  EXPECT_EQ(table_faults({folder}), "");
}

TEST_F(AbstractFileErrorsRun, AfterDefaultTheRunGoesOnToItsNormalEnd) {
  const fs::path folder = make_folder("default");
  fs::create_directory(folder / "abstract.txt");
  const HeadlessRun r = run_headless(folder, " d00002025");  // Default, then the year window
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_directory(folder / "abstract.txt"));
  auto expected = folder_files(alone_);
  expected.erase("abstract.txt");
  EXPECT_EQ(differing_files(expected, folder_files(folder)), "");
}

// A shared folder (sticky, writable for all) where an earlier run of another
// user left a read-only "abstract.txt": the run cannot erase or replace it.
// Needs root to run as another user.
TEST_F(AbstractFileErrorsRun, AReadOnlyFileOfAnotherUserGivesTheBoxAndStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const uid_t nobody = 65534;
  const fs::path folder = make_folder("shared");
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
  write_file(folder / "abstract.txt", "stale");
  fs::permissions(folder / "abstract.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path keys = scratch_.path() / "keys";
  const fs::path err = scratch_.path() / "err";
  write_file(keys, " q");
  // The streams are opened as root, then the program runs as nobody.
  const int code = run_headless_to_end(folder, keys, err, [&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(122);
  });
  const std::string text = read_file(err);
  EXPECT_EQ(code, 1) << text;
  EXPECT_EQ(text.rfind(kBox, 0), 0u) << text;
  EXPECT_EQ(read_file(folder / "abstract.txt"), "stale");
  EXPECT_EQ(table_faults({folder}), "");
}

}  // namespace
}  // namespace zolm::test
