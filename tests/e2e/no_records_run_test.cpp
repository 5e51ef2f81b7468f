// A "data.txt" that is no tagged export (empty, saved as tab-delimited, CSV or
// UTF-16 text) is refused before anything is written: the files of an earlier
// run in the folder keep their bytes, the reason goes to standard error and
// the exit code is 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/folder_files.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kRefusal =
    "data.txt holds no records: no line begins with \"PT \". Save the records as a Plain text file.\n";

// Every file of the folder with all its bytes (the dates in the table
// headers included: nothing may be written).
std::map<std::string, std::string> exact_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

TEST(NoRecordsRun, InputThatIsNoTaggedExportLeavesTheEarlierRunsFiles) {
  TempDir folder;
  write_file(folder.path() / "data.txt", generated_export({.records = 20, .seed = 3}));
  ASSERT_EQ(run_headless(folder.path(), " \r\r").exit_code, 0);

  const struct {
    const char* name;
    std::string data;
  } inputs[] = {
      {"empty", ""},
      {"tab-delimited", "PT\tAU\tBA\tTI\tSO\r\nJ\tSmith, J\t\tA title\tJ TEST\r\n"},
      {"CSV", "Publication Type,Authors,Article Title\r\nJ,\"Smith, J\",A title\r\n"},
      {"UTF-16", "\xFF\xFE" "P\0T\0\t\0A\0U\0\r\0\n\0J\0\t\0S\0\r\0\n\0"s},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    write_file(folder.path() / "data.txt", input.data);
    const std::map<std::string, std::string> before = exact_files(folder.path());
    // The help page's key, then the year window's answers that must not be asked.
    const HeadlessRun r = run_headless(folder.path(), " \r\r");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kRefusal);
    const std::map<std::string, std::string> after = exact_files(folder.path());
    EXPECT_EQ(differing_files(before, after), "");
  }
}

// Alone in a folder, the refused input leaves it as it was.
TEST(NoRecordsRun, RefusalCreatesNoFile) {
  TempDir folder;
  write_file(folder.path() / "data.txt", "Publication Type,Authors\n");
  const HeadlessRun r = run_headless(folder.path(), " ");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, kRefusal);
  EXPECT_EQ(exact_files(folder.path()).size(), 1u);
}

}  // namespace
}  // namespace zolm::test
