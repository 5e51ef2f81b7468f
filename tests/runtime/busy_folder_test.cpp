/*
 * Checks refuse_busy_folder with two folder locks on the same temporary folder: when another lock
 * holds the folder, the run ends with exit code 4 and a message on standard error and on a cleared
 * screen; when the lock is its own, nothing changes.
 */
#include "runtime/busy_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "runtime/run_context.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

// Calls refuse_busy_folder with standard error going to a file; gives what it
// wrote there and the exit code it ended with (-1: it did not end the run).
int refusal(RunContext& ctx, const platform::FolderLock& lock, std::string& standard_error) {
  const std::filesystem::path err = std::filesystem::temp_directory_path() / ("zolm-err-" + std::to_string(::getpid()));
  // Standard error is redirected to a file for the call and put back afterwards, so the message
  // can be read.
  const int saved = ::dup(2);
  const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(file, 2);
  ::close(file);
  int exit_code = -1;
  try {
    refuse_busy_folder(ctx, lock);
  } catch (const RunStop& stop) {
    exit_code = stop.exit_code;
  }
  ::dup2(saved, 2);
  ::close(saved);
  standard_error = test::read_file(err);
  std::filesystem::remove(err);
  return exit_code;
}

TEST(BusyFolder, AFolderHeldByAnotherRunIsRefusedOnTheScreenAndStandardErrorWithCode4) {
  test::TempDir dir;
  // other is taken first, so mine is the lock that lost the folder.
  const platform::FolderLock other(".");
  const platform::FolderLock mine(".");
  RunContext ctx;
  ctx.screen.positioned_output(3, 5, "earlier text");
  std::string err;
  EXPECT_EQ(refusal(ctx, mine, err), 4);
  EXPECT_EQ(err, "Another run is using this folder.\n");
  for (int row = 0; row < ctx.screen.rows(); ++row) {
    const std::string expected = row == 12 ? " Another run is using this folder." : "";
    EXPECT_EQ(ctx.screen.row_text(row), expected + std::string(80 - expected.size(), ' ')) << row;
  }
  // Neither the locks nor the refusal leave a file in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(BusyFolder, AFolderOfItsOwnGoesOnUntouched) {
  test::TempDir dir;
  const platform::FolderLock mine(".");
  RunContext ctx;
  ctx.screen.positioned_output(3, 5, "earlier text");
  std::string err;
  EXPECT_EQ(refusal(ctx, mine, err), -1);
  EXPECT_EQ(err, "");
  EXPECT_EQ(ctx.screen.row_text(3).substr(5, 12), "earlier text");
}

}  // namespace
}  // namespace zolm
