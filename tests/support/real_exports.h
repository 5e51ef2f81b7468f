// The real exports that some tests run on: saved from the citation index by
// users, kept beside the project in ../shared/wos/ (or the folder that the
// build's ZOLM_REAL_EXPORTS names) and not part of a clone. A test that needs
// one skips without it and says which file it needs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace zolm::test {

// Where a real export is looked for.
inline std::filesystem::path real_export(std::string_view name) {
  return std::filesystem::path(ZOLM_SHARED_WOS) / name;
}

// The skip message of a test whose real export is absent.
inline std::string real_export_missing(const std::filesystem::path& path) {
  return "needs the real export " + path.filename().string() + " at " + path.string() +
         " (absent here: the real exports are kept in ../shared/wos/ beside the project, or where"
         " the build's ZOLM_REAL_EXPORTS says)";
}

// The one fixture of the tests that run on each real export (the parameter
// names it), in-process or through the built program: skips without the
// export; otherwise the test runs in a scratch folder of its own, its working
// directory, that holds a copy of it as "data.txt".
class RealExportTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::filesystem::path source = real_export(GetParam());
    if (!std::filesystem::exists(source)) GTEST_SKIP() << real_export_missing(source);
    folder_.emplace();
    std::filesystem::copy_file(source, folder_->path() / "data.txt");
  }

  // The scratch folder (only once SetUp did not skip).
  const std::filesystem::path& folder() const { return folder_->path(); }

 private:
  std::optional<TempDir> folder_;
};

// The real exports such a test runs on, each named by the word before its
// "-" ("small", "medium").
inline auto real_exports() { return ::testing::Values("small-50.txt", "medium-500.txt"); }
inline std::string real_export_test_name(const ::testing::TestParamInfo<const char*>& info) {
  const std::string name = info.param;
  return name.substr(0, name.find('-'));
}

}  // namespace zolm::test
