// The working directory of a fuzzer: a fresh folder under the temporary
// directory (TMPDIR, /tmp), removed when the fuzzer ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace zolm::fuzz {

inline void enter_scratch_folder() {
  static std::filesystem::path folder;
  std::string pattern = (std::filesystem::temp_directory_path() / "zolm-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern;
  std::filesystem::current_path(folder);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
}

}  // namespace zolm::fuzz
