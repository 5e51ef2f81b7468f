// The files a run leaves in a folder, by name, to compare two runs' outputs
// byte for byte.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace zolm::test {

// Every regular file of the folder (links not followed) with its bytes; the
// date of last update of a table (header bytes 1-3) is zeroed, so that runs
// on either side of midnight compare equal.
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::string bytes = read_file(entry.path());
    if (entry.path().extension() == ".dbf" && bytes.size() >= 4) bytes[1] = bytes[2] = bytes[3] = 0;
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

// The names of the files that differ between two such maps, or that only one
// of them holds, each followed by a blank; empty when they are equal.
inline std::string differing_files(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end() || it->second != bytes) names += name + " ";
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) names += name + " ";
  }
  return names;
}

// The names of the files of the map whose bytes hold text, each followed by a
// blank.
inline std::string files_holding(const std::map<std::string, std::string>& files, const std::string& text) {
  std::string names;
  for (const auto& [name, bytes] : files) {
    if (bytes.find(text) != std::string::npos) names += name + " ";
  }
  return names;
}

}  // namespace zolm::test
