// Output names that are symbolic links in the folder: the run never writes
// through them. Each output name as a link to a file outside the folder and as
// a dangling link: the file outside keeps its bytes, nothing is created
// outside, and the name gets its create error box (exit code 1 after Quit),
// unless the run erases the name before it creates it: the link itself then
// goes and the run ends as a run alone does. "data.txt" may be a link.
#include <filesystem>
#include <map>
#include <set>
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

// The help page, the year window, then Quit for a box that comes (a box
// before the year window takes the digits as keys it does not know).
constexpr const char* kKeys = " 00002025q";

class SymbolicLinksRun : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = generated_export({.records = 40, .last_year = 2025});
    outside_ = scratch_.path() / "outside";
    fs::create_directory(outside_);
    alone_ = make_folder("alone");
    const HeadlessRun r = run_headless(alone_, kKeys);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    alone_files_ = folder_files(alone_);
  }

  fs::path make_folder(const std::string& name) { return folder_with_data(scratch_.path(), name, input_); }

  TempDir scratch_;
  std::string input_;
  fs::path outside_;
  fs::path alone_;
  std::map<std::string, std::string> alone_files_;
};

TEST_F(SymbolicLinksRun, NoOutputIsWrittenThroughALink) {
  // The names the run erases before it creates them.
  const std::set<std::string> erased_first = {"abstract.txt", "data2.txt", "de.dbf", "id.dbf", "temp.txt"};
  std::vector<fs::path> folders;
  int run = 0;
  for (const auto& [name, bytes] : alone_files_) {
    if (name == "data.txt") continue;
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(name + (dangling ? " as a dangling link" : " as a link to a file outside"));
      const std::string tag = std::to_string(run++);
      const fs::path target = outside_ / (dangling ? "nothing-" + tag : "kept-" + tag);
      if (!dangling) write_file(target, "outside " + tag);
      const fs::path folder = make_folder("link-" + tag);
      fs::create_symlink(target, folder / name);

      const HeadlessRun r = run_headless(folder, kKeys);
      if (dangling) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "created outside the folder";
      } else {
        EXPECT_TRUE(read_file(target) == "outside " + tag) << "the file outside was written";
      }
      if (erased_first.count(name) != 0) {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(fs::is_symlink(folder / name));
        EXPECT_EQ(differing_files(alone_files_, folder_files(folder)), "");
      } else {
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err.rfind("\r\nError ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" Create error: " + name + " (DOS Error 5)\r\n"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_symlink(folder / name));
        fs::remove(folder / name);  // the tables the run left are checked without it
        folders.push_back(folder);
      }
    }
  }
  EXPECT_EQ(table_faults(folders), "");
}

TEST_F(SymbolicLinksRun, DataTxtMayBeALinkItIsOnlyRead) {
  write_file(outside_ / "export.txt", input_);
  const fs::path folder = scratch_.path() / "linked-input";
  fs::create_directory(folder);
  fs::create_symlink(outside_ / "export.txt", folder / "data.txt");
  const HeadlessRun r = run_headless(folder, kKeys);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(outside_ / "export.txt"), input_);
  auto expected = alone_files_;
  expected.erase("data.txt");
  EXPECT_EQ(differing_files(expected, folder_files(folder)), "");
  EXPECT_TRUE(fs::is_symlink(folder / "data.txt"));
}

}  // namespace
}  // namespace zolm::test
