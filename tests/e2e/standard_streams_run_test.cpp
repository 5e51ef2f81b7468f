// Runs started with one of the standard streams closed: the program opens it
// on /dev/null before anything else, so no table takes descriptor 0, 1 or 2
// and the cancel and Quit texts land in no file. Each run's folder must equal
// that of the same run with every stream open.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/folder_files.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// Runs zolm in folder with keys as standard input, standard output on
// /dev/null and standard error into err, then closes descriptor closed
// (-1: none) just before the program starts. Gives the exit code.
int run_with_closed(const fs::path& folder, const fs::path& keys, const fs::path& err, int closed) {
  return run_headless_to_end(folder, keys, err, [closed] {
    if (closed >= 0) ::close(closed);
  });
}

struct Case {
  const char* what;
  int closed;               // the descriptor closed at the start
  const char* keys;
  const char* directory;    // an output name taken by a folder (the Quit case), or ""
  int exit_code;
  const char* err_text;     // what standard error holds when it is open
};

TEST(StandardStreamsRun, AClosedStreamLeavesTheTablesOfARunWithAllStreamsOpen) {
  TempDir scratch;
  const std::string input = generated_export({.records = 60, .last_year = 2025});

  const Case cases[] = {
      {"standard output closed, whole run", 1, " 00002025", "", 0, ""},
      {"standard error closed, whole run", 2, " 00002025", "", 0, ""},
      // The keys end at the year window: the cancel text after every table.
      {"standard error closed, cancel", 2, " ", "", 2, "Cancelled at: "},
      // "batch.txt" cannot be created: Quit in its error box, tables open.
      {"standard error closed, Quit", 2, " q", "batch.txt", 1, "Called from "},
      // No key to read at all: the help page is cancelled.
      {"standard input closed", 0, "", "", 2, "Cancelled at: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path keys = scratch.path() / "keys";
    write_file(keys, c.keys);
    fs::path folders[2];
    for (int closed : {-1, c.closed}) {
      const fs::path folder = folder_with_data(scratch.path(), closed < 0 ? "open" : "closed", input);
      if (*c.directory != '\0') fs::create_directory(folder / c.directory);
      const fs::path err = scratch.path() / "err";
      EXPECT_EQ(run_with_closed(folder, keys, err, closed), c.exit_code) << read_file(err);
      const std::string err_text = read_file(err);
      if (closed != 2) {
        EXPECT_NE(err_text.find(c.err_text), std::string::npos) << err_text;
      } else {
        EXPECT_EQ(err_text, "") << "standard error was closed";
      }
      folders[closed < 0 ? 0 : 1] = folder;
    }
    const auto open_files = folder_files(folders[0]);
    const auto closed_files = folder_files(folders[1]);
    EXPECT_EQ(differing_files(open_files, closed_files), "");
    for (const char* stray : {"Cancelled at", "Called from", "Error TERM"}) {
      EXPECT_EQ(files_holding(closed_files, stray), "") << stray;
    }
    EXPECT_EQ(table_faults({folders[1]}), "");
  }
}

}  // namespace
}  // namespace zolm::test
