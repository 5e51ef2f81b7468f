// The README's own commands, run as a new user would run them, so that they
// cannot rot: the build-and-run command in a fresh copy of the sources, the
// Python example on the files it wrote, the file list against the files of
// the run, and the test command against what CI runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/dbfread.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZOLM_SOURCE_DIR;

std::vector<std::string> readme_lines() {
  std::vector<std::string> lines;
  std::istringstream in(read_file(kSource / "README.md"));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The command of the README's code line that begins with the given words
// (indented code); empty when there is none.
std::string readme_command(const std::string& beginning) {
  for (const std::string& line : readme_lines()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start >= 4 && start != std::string::npos && line.compare(start, beginning.size(), beginning) == 0) {
      return line.substr(start);
    }
  }
  return {};
}

// The file names (in backticks) of the README's table of files written.
std::set<std::string> readme_file_names() {
  std::set<std::string> names;
  bool in_section = false;
  for (const std::string& line : readme_lines()) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## The files it writes";
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    for (std::size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string name = line.substr(open + 1, close - open - 1);
      if (name.find('.') != std::string::npos && name.find('*') == std::string::npos) names.insert(name);
      open = close + 1;
    }
  }
  return names;
}

TEST(Readme, CiRunsTheReadmesTestCommand) {
  const std::string command = readme_command("bash .ci/install tests");
  ASSERT_FALSE(command.empty());
  bool found = false;
  std::istringstream ci(read_file(kSource / ".ci" / "run"));
  for (std::string line; std::getline(ci, line);) found = found || line == command;
  EXPECT_TRUE(found) << ".ci/run does not run the README's test command:\n" << command;
}

TEST(Readme, TheBuildAndRunCommandWritesEveryListedFileAndPythonReadsThem) {
  const std::string command = readme_command("bash .ci/install build");
  ASSERT_FALSE(command.empty());
  TempDir clone;
  // The sources as a fresh clone has them: no build folders.
  ASSERT_EQ(shell_status("tar -C " + quoted(kSource.string()) +
                         " --exclude=./.git --exclude='./build*' -cf - . | tar -C " +
                         quoted(clone.path().string()) + " -xf -"),
            0);
  const std::string out = shell_output("cd " + quoted(clone.path().string()) + " && bash -c " +
                                       quoted(command) + " 2>&1");
  ASSERT_NE(out.find("exit code 0"), std::string::npos) << out;

  const fs::path run = clone.path() / "build" / "example";
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(run)) {
    written.insert(entry.path().filename().string());
  }
  written.erase("data.txt");
  EXPECT_EQ(readme_file_names(), written) << "the README's table of files and the files of the run";

  if (!dbfread_available()) GTEST_SKIP() << kDbfreadMissing;
  const std::string python = readme_command("python3 -c");
  ASSERT_FALSE(python.empty());
  // Debian's python3 first, as on a fresh machine (a python of its own earlier
  // in PATH may lack dbfread).
  const std::string rows =
      shell_output("cd " + quoted(run.string()) + " && PATH=/usr/bin:$PATH " + python + " 2>&1");
  EXPECT_EQ(rows.rfind("n1 ", 0), 0u) << rows;
  EXPECT_NE(rows.find("\nn50 "), std::string::npos) << rows;
}

}  // namespace
}  // namespace zolm::test
