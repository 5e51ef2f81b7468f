// The real exports that some tests run on: saved from the citation index by
// users, kept beside the project in ../shared/wos/ (or the folder that the
// build's ZOLM_REAL_EXPORTS names) and not part of a clone. A test that needs
// one skips without it and says which file it needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace zolm::test
