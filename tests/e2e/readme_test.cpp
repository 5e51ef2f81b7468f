// The README's own commands, run as a new user would run them, so that they
// cannot rot: the example script in a fresh copy of the sources (its files
// against the README's table of files), the test command against what CI
// runs, the command for one's own export on an export saved in two files,
// every Python line on the example's run and on the real exports, and the
// LibreOffice lines where LibreOffice is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/real_exports.h"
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

std::size_t indent_of(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? line.size() : start;
}

// The commands of the README's code (indented four blanks or more) that
// begin with the given words, in order; only those of the section with the
// given title when there is one. A command that ends in a here document
// ("<<'END'") takes the lines up to its "END", without the indent.
std::vector<std::string> readme_commands(const std::string& beginning, const std::string& section = "") {
  const std::vector<std::string> lines = readme_lines();
  std::vector<std::string> commands;
  bool in_section = section.empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!section.empty() && lines[i].rfind("## ", 0) == 0) in_section = lines[i] == "## " + section;
    if (!in_section) continue;
    const std::size_t indent = indent_of(lines[i]);
    if (indent < 4 || indent == lines[i].size() || lines[i].compare(indent, beginning.size(), beginning) != 0) {
      continue;
    }
    std::string command = lines[i].substr(indent);
    if (command.ends_with("<<'END'")) {
      for (++i; i < lines.size(); ++i) {
        const std::string body = lines[i].size() > indent ? lines[i].substr(indent) : "";
        command += "\n" + body;
        if (body == "END") break;
      }
    }
    commands.push_back(command);
  }
  return commands;
}

std::string readme_command(const std::string& beginning) {
  const std::vector<std::string> commands = readme_commands(beginning);
  return commands.empty() ? std::string() : commands.front();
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

// Runs a command of the README in folder with bash; its output (both
// streams) and a last line "exit N".
std::string run_in(const fs::path& folder, const std::string& command, const std::string& environment = "") {
  TempDir script_dir;
  const fs::path script = script_dir.path() / "command.sh";
  std::ofstream(script, std::ios::binary) << command << "\n";
  return shell_output("cd " + quoted(folder.string()) + " && " + environment + " bash " + quoted(script.string()) +
                      " 2>&1; echo \"exit $?\"");
}

// The README's Python lines use the python3 found first on PATH; the tests
// take that one when it has the modules a line imports, else Debian's own
// (what .ci/install installs them for). The environment to run the line in,
// or nothing when no python3 here has them.
std::optional<std::string> python_environment(const std::string& command) {
  const std::string modules = command.find("import pandas") != std::string::npos ? "dbfread, pandas" : "dbfread";
  const std::string check = "python3 -c " + quoted("import " + modules) + " >/dev/null 2>&1";
  if (shell_status(check) == 0) return std::string();
  if (shell_status("PATH=/usr/bin:$PATH " + check) == 0) return std::string("PATH=/usr/bin:$PATH");
  return std::nullopt;
}

std::string missing_modules(const std::string& command) {
  return command.find("import pandas") != std::string::npos
             ? "no python3 here imports dbfread and pandas (apt-get install python3-dbfread python3-pandas)"
             : "no python3 here imports dbfread (apt-get install python3-dbfread)";
}

// The end of a long output, for a failure message.
std::string last_part(const std::string& out) { return out.size() > 3000 ? "..." + out.substr(out.size() - 3000) : out; }

// Runs every Python line of the README in the folder of a run: each ends
// with exit code 0 and prints what it promises. Lines whose modules are
// missing are named as skipped.
void expect_python_lines_run(const fs::path& run, std::vector<std::string>& skipped) {
  const std::vector<std::string> commands = readme_commands("python3 ", "Opening the tables");
  ASSERT_EQ(commands.size(), 2u) << "the README's Python lines for the tables";
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::optional<std::string> environment = python_environment(command);
    if (!environment) {
      skipped.push_back(missing_modules(command));
      continue;
    }
    const std::string out = run_in(run, command, *environment);
    ASSERT_TRUE(out.ends_with("exit 0\n")) << last_part(out);
    if (command.find("cr.dbf") != std::string::npos) {
      // One line per cited reference, the first of the first article.
      EXPECT_EQ(out.rfind("n1 ", 0), 0u) << last_part(out);
    } else {
      // The authors with their countries, then the count of articles per country.
      EXPECT_EQ(out.rfind("NR", 0), 0u) << out;
      EXPECT_NE(out.find("COUNTRY"), std::string::npos) << out;
      EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
    }
  }
}

// The two set-up commands stand at the top, before any other section.
TEST(Readme, TheTwoSetUpCommandsComeFirst) {
  const std::vector<std::string> lines = readme_lines();
  std::vector<std::string> code;
  bool started = false;
  for (const std::string& line : lines) {
    if (line.rfind("#", 0) == 0) {
      if (started) break;
      started = line == "## Try it: two commands";
    }
    if (indent_of(line) >= 4 && indent_of(line) < line.size()) code.push_back(line.substr(indent_of(line)));
  }
  EXPECT_TRUE(started);
  ASSERT_EQ(code.size(), 2u);
  EXPECT_EQ(code[0], "bash examples/run.sh");
  EXPECT_EQ(code[1].rfind("bash .ci/install tests && ", 0), 0u);
}

TEST(Readme, CiRunsTheReadmesTestCommand) {
  const std::string command = readme_command("bash .ci/install tests");
  ASSERT_FALSE(command.empty());
  bool found = false;
  std::istringstream ci(read_file(kSource / ".ci" / "run"));
  for (std::string line; std::getline(ci, line);) found = found || line == command;
  EXPECT_TRUE(found) << ".ci/run does not run the README's test command:\n" << command;
}

TEST(Readme, TheExampleScriptWritesEveryListedFileAndThePythonLinesReadThem) {
  const std::string command = readme_command("bash examples/run.sh");
  ASSERT_FALSE(command.empty());
  TempDir clone;
  // The sources as a fresh clone has them: no build folders.
  ASSERT_EQ(shell_status("tar -C " + quoted(kSource.string()) +
                         " --exclude=./.git --exclude='./build*' -cf - . | tar -C " +
                         quoted(clone.path().string()) + " -xf -"),
            0);
  const std::string out = run_in(clone.path(), command);
  ASSERT_TRUE(out.ends_with("exit 0\n")) << out;
  ASSERT_NE(out.find("exit code 0"), std::string::npos) << out;

  const fs::path run = clone.path() / "build" / "example";
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(run)) {
    written.insert(entry.path().filename().string());
    EXPECT_NE(out.find(" " + entry.path().filename().string() + "\n"), std::string::npos)
        << "the script's listing lacks " << entry.path().filename();
  }
  written.erase("data.txt");
  EXPECT_EQ(readme_file_names(), written) << "the README's table of files and the files of the run";

  std::vector<std::string> skipped;
  expect_python_lines_run(run, skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped.front();
}

// The command for one's own export, with a home folder of its own: two
// exports in Downloads joined into data.txt, the program of the clone in
// ~/zolm/build/ started there (its keys from standard input here).
TEST(Readme, TheOwnExportCommandJoinsTheSavedFilesAndRuns) {
  const std::string command = readme_command("mkdir -p ~/wos-run");
  ASSERT_FALSE(command.empty());
  TempDir home;
  fs::create_directories(home.path() / "Downloads");
  fs::create_directories(home.path() / "zolm" / "build");
  fs::create_symlink(ZOLM_BINARY, home.path() / "zolm" / "build" / "zolm");
  for (const auto& [name, seed] : {std::pair{"savedrecs.txt", 1}, std::pair{"savedrecs(1).txt", 2}}) {
    write_file(home.path() / "Downloads" / name,
               generated_export({.records = 20, .seed = static_cast<std::uint64_t>(seed)}));
  }
  const std::string out = shell_output("printf ' \\r\\r' | HOME=" + quoted(home.path().string()) + " bash -c " +
                                       quoted(command) + " 2>&1; echo \"exit $?\"");
  EXPECT_EQ(out, "exit 0\n");
  const fs::path run = home.path() / "wos-run";
  // Both files' records, one row each in core.
  std::ifstream core(run / "core.dbf", std::ios::binary);
  unsigned char header[8] = {};
  core.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[4] | header[5] << 8 | header[6] << 16 | header[7] << 24, 40);
}

// The Python lines on the folder of a run on each real export.
class ReadmeOnRealExports : public RealExportTest {};

TEST_P(ReadmeOnRealExports, ThePythonLinesRun) {
  const HeadlessRun r = run_headless(folder(), " \r\r");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> skipped;
  expect_python_lines_run(folder(), skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped.front();
}

INSTANTIATE_TEST_SUITE_P(Exports, ReadmeOnRealExports, real_exports(), real_export_test_name);

bool soffice_available() { return shell_status("command -v soffice >/dev/null 2>&1") == 0; }

// Python with dbfread reads every character field of a table as the CSV
// holds it: the CSV has the table's rows in UTF-8. Prints "same" or the first
// difference.
constexpr const char* kCompareCsv = R"(
import csv, sys
from dbfread import DBF
table = DBF(sys.argv[1], encoding='utf-8')
with open(sys.argv[2], encoding='utf-8', newline='') as f:
    rows = list(csv.reader(f))
names = [f.name for f in table.fields]
def title(f):
    return ','.join([f.name, f.type] + ([] if f.type == 'M' else [str(f.length)]) +
                    ([str(f.decimal_count)] if f.type == 'N' else []))
if rows[0] != [title(f) for f in table.fields]:
    print('titles', rows[0]); sys.exit()
records = list(table)
if len(rows) - 1 != len(records):
    print('rows', len(rows) - 1, 'records', len(records)); sys.exit()
for record, row in zip(records, rows[1:]):
    for i, f in enumerate(table.fields):
        if f.type == 'C' and (record[f.name] or '') != row[i]:
            print('differs', f.name, repr(record[f.name]), repr(row[i])); sys.exit()
print('same')
)";

// The LibreOffice lines of the README on a run: the CSV holds the table in
// UTF-8 (on a real export with names beyond ASCII when there is one), the
// xlsx is written. LibreOffice keeps its settings in a home folder of its own
// here, so that runs at the same time do not share them.
TEST(Readme, TheLibreOfficeLinesConvertTheTables) {
  if (!soffice_available()) {
    GTEST_SKIP() << "LibreOffice is not installed (apt-get install libreoffice-calc libreoffice-base-drivers)";
  }
  if (shell_status("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-dbfread is not installed (apt-get install python3-dbfread)";
  }
  const std::string csv = readme_command("soffice --headless --infilter=\"dBase:76\" --convert-to \"csv");
  const std::string xlsx = readme_command("soffice --headless --infilter=\"dBase:76\" --convert-to xlsx");
  ASSERT_FALSE(csv.empty());
  ASSERT_FALSE(xlsx.empty());
  ASSERT_NE(csv.find(" core.dbf"), std::string::npos);

  const fs::path real = real_export("small-50.txt");
  const fs::path source = fs::exists(real) ? real : fs::path(ZOLM_SOURCE_DIR) / "examples" / "data.txt";
  TempDir run;
  TempDir home;
  fs::copy_file(source, run.path() / "data.txt");
  ASSERT_EQ(run_headless(run.path(), " \r\r").exit_code, 0);
  const std::string environment = "HOME=" + quoted(home.path().string());
  // core as written, and cr, whose cited authors in the real export hold
  // names beyond ASCII.
  for (const std::string& command : {csv, xlsx}) {
    std::string cr = command;
    cr.replace(cr.rfind(" core.dbf"), 9, " cr.dbf");
    for (const std::string& line : {command, cr}) {
      const std::string out = run_in(run.path(), line, environment);
      EXPECT_TRUE(out.ends_with("exit 0\n")) << line << "\n" << out;
    }
  }
  EXPECT_TRUE(fs::exists(run.path() / "core.xlsx"));
  EXPECT_EQ(read_file(run.path() / "core.xlsx").substr(0, 2), "PK");  // a zip, as every xlsx
  for (const char* table : {"core", "cr"}) {
    SCOPED_TRACE(table);
    TempDir script_dir;
    std::ofstream(script_dir.path() / "compare.py", std::ios::binary) << kCompareCsv;
    EXPECT_EQ(shell_output("cd " + quoted(run.path().string()) + " && /usr/bin/python3 " +
                           quoted((script_dir.path() / "compare.py").string()) + " " + table + ".dbf " + table +
                           ".csv 2>&1"),
              "same\n");
  }
}

}  // namespace
}  // namespace zolm::test
