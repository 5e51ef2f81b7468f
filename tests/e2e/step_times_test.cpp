// The program's step timers: one line per step of the run on standard error
// when ZOLM_STEP_TIMES asks for them, nothing otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/step_times.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

// Runs the program in the folder with the keys and the environment setting;
// returns its standard error.
std::string run_with(const TempDir& folder, const std::string& setting) {
  write_file(folder.path() / "keys", " 00002025");
  const std::string cmd = "cd " + quoted(folder.path().string()) + " && " + setting + " " +
                          quoted(ZOLM_BINARY) + " < keys > /dev/null 2> err";
  EXPECT_EQ(shell_status(cmd), 0);
  return read_file(folder.path() / "err");
}

TEST(StepTimes, EachStepOfTheRunGivesOneLineWhenAsked) {
  TempDir folder;
  write_file(folder.path() / "data.txt", "PT J\nAU Smith, J\nPY 2001\nER\n");
  const std::string err = run_with(folder, "ZOLM_STEP_TIMES=1");
  std::istringstream lines(err);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.rfind("step ", 0), 0u) << line;
    char* end = nullptr;
    const double seconds = std::strtod(line.c_str() + 5, &end);
    EXPECT_GE(seconds, 0.0) << line;
    ASSERT_EQ(*end, ' ') << line;
    names.push_back(end + 1);
  }
  const std::vector<std::string> steps = {
      "normaliser",     "generate",         "line import",  "pass 1",
      "pass 2",         "pass 3",           "cited references", "split tables",
      "abstracts file", "category vector",  "batch file",   "year spectrum",
      "year window"};
  EXPECT_EQ(names, steps) << err;
}

TEST(StepTimes, StandardErrorStaysEmptyUnlessAsked) {
  TempDir folder;
  write_file(folder.path() / "data.txt", "PT J\nER\n");
  EXPECT_EQ(run_with(folder, "ZOLM_STEP_TIMES=0"), "");
  EXPECT_EQ(run_with(folder, "ZOLM_STEP_TIMES="), "");
  EXPECT_EQ(run_with(folder, "env -u ZOLM_STEP_TIMES"), "");
}

TEST(StepTimes, LineForm) {
  EXPECT_EQ(step_time_line("pass 1", 0.25), "step 0.250000 pass 1\n");
}

}  // namespace
}  // namespace zolm::test
