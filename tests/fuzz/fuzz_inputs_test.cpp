// Every input that ever made a fuzz target crash, hang or break a promise
// (fuzz/regressions/<target>/), and the small seeds of each target
// (fuzz/seeds/<target>/), run through the target's body: under the
// sanitizers of the test build, a finding that came back fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "support/temp_dir.h"

namespace zolm::fuzz {
// The target's name where a test names its parameter.
inline void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
}  // namespace zolm::fuzz

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzz = fs::path(ZOLM_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputs_in(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzInputs : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzInputs, RunWithoutAFinding) {
  const fuzz::Target& target = GetParam();
  std::vector<fs::path> files = inputs_in(kFuzz / "regressions" / target.name);
  const std::vector<fs::path> seeds = inputs_in(kFuzz / "seeds" / target.name);
  files.insert(files.end(), seeds.begin(), seeds.end());
  EXPECT_FALSE(seeds.empty()) << "no seeds for " << target.name;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    TempDir scratch;  // the target's working directory
    const std::string bytes = read_file(file);
    target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(fuzz::targets()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zolm::test
