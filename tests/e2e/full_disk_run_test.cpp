// The whole program on a full disk: a file-size limit in a child (the write
// fails with EFBIG instead of killing the program) and, where the test may
// mount one, a small tmpfs. Quit and a cancel in the error box both end with
// exit code 1 and the error on standard error, and every table left is true.
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/shell.h"
#include "support/table_consistency.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// Runs zolm in folder with keys as standard input and the file-size limit,
// SIGXFSZ left at its default (which would kill the program); standard
// error goes to err. The exit code, 128 + the signal when it was killed.
int run_with_file_size_limit(const fs::path& folder, const std::string& keys, rlim_t limit, const fs::path& err) {
  TempDir io;
  write_file(io.path() / "in", keys);
  return run_headless_to_end(folder, io.path() / "in", err, [limit] {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  });
}

// A made-up export of about 700 KB: its copy "data2.txt" fits within the
// limits below, the line table does not.
std::string export_text() { return generated_export({.records = 100}); }

constexpr const char* kWriteError = "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)";

// Quit: the message and the chain, then a line end; a cancel in the box (the
// keys have run out): the message, the box's one choice, then the cancel's
// lines.
void expect_error_text(const std::string& err, bool quit) {
  SCOPED_TRACE(err);
  ASSERT_EQ(err.rfind(kWriteError, 0), 0u);
  const std::string rest = err.substr(std::string(kWriteError).size());
  if (quit) {
    EXPECT_EQ(rest.rfind("\r\nCalled from __DBSDF(0)  \r\nCalled from MAIN(", 0), 0u);
    EXPECT_EQ(rest.substr(rest.size() - 5), ")  \r\n");
  } else {
    EXPECT_EQ(rest.rfind("\r\nQuit\r\nCancelled at: __DBSDF (0)\r\nMAIN (", 0), 0u);
    EXPECT_EQ(rest.substr(rest.size() - 9), "in zolm\r\n");
  }
}

struct KeysCase {
  const char* keys;
  bool quit;
};
constexpr KeysCase kKeys[] = {{" q", true}, {" ", false}};

TEST(FullDiskRun, AFileSizeLimitFailsTheWriteAndEveryTableStaysTrue) {
  for (const KeysCase& c : kKeys) {
    SCOPED_TRACE(c.keys);
    TempDir folder;
    TempDir io;
    write_file(folder.path() / "data.txt", export_text());
    const int code = run_with_file_size_limit(folder.path(), c.keys, 1 << 20, io.path() / "err");
    EXPECT_EQ(code, 1);  // not 153: SIGXFSZ would have killed it
    expect_error_text(read_file(io.path() / "err"), c.quit);
    EXPECT_EQ(table_faults({folder.path()}), "");
    const std::string data = read_file(folder.path() / "data.dbf");
    ASSERT_GT(data.size(), 98u);
    EXPECT_GT(le32_at(data, 4), 1000u);  // what fitted is counted
  }
}

// A tmpfs of its own, unmounted at the end; mounted only where allowed.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const fs::path& at, const std::string& size) : at_(at) {
    fs::create_directories(at_);
    mounted_ = shell_status("mount -t tmpfs -o size=" + size + " zolm-test " + quoted(at_.string()) +
                            " 2>/dev/null") == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) shell_status("umount " + quoted(at_.string()));
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(FullDiskRun, ASmallTmpfsFillsUpAndEveryTableStaysTrue) {
  for (const KeysCase& c : kKeys) {
    SCOPED_TRACE(c.keys);
    TempDir outside;
    const fs::path disk = outside.path() / "disk";
    SmallTmpfs tmpfs(disk, "1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no tmpfs may be mounted here; the file-size limit test covers the full disk";
    // The export lies outside the small disk: only what the run writes fills it.
    write_file(outside.path() / "export.txt", export_text());
    fs::create_symlink(outside.path() / "export.txt", disk / "data.txt");
    const HeadlessRun r = run_headless(disk, c.keys);
    EXPECT_EQ(r.exit_code, 1);
    expect_error_text(r.err, c.quit);
    EXPECT_EQ(table_faults({disk}), "");
  }
}

}  // namespace
}  // namespace zolm::test
