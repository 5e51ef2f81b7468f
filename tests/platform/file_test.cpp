#include "platform/file.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/write_faults.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zolm::platform {
namespace {

TEST(OsCode, MapsErrnoToTheReportCodes) {
  struct Case { int err; int code; };
  const Case cases[] = {{ENOENT, 2}, {ENOTDIR, 2}, {EACCES, 5}, {EPERM, 5},     {EROFS, 5},
                        {EISDIR, 5}, {ELOOP, 5}, {EWOULDBLOCK, 32}, {ENOSPC, 112}, {EDQUOT, 112},
                        {EFBIG, 112}, {EPIPE, 31},      {EIO, 31}};
  for (const Case& c : cases) EXPECT_EQ(os_code_from_errno(c.err), c.code) << c.err;
}

TEST(File, OpenMissingGivesCode2AndDirectoryCode5) {
  test::TempDir dir;
  std::filesystem::create_directory("sub");
  int code = 0;
  EXPECT_FALSE(File::open_exclusive("missing.dbf", code).is_open());
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(File::open_exclusive("sub", code).is_open());
  EXPECT_EQ(code, 5);
  EXPECT_FALSE(file_exists("sub"));
  EXPECT_FALSE(file_exists("missing.dbf"));
}

TEST(File, ExclusiveOpenOfAHeldFileGivesCode32AndCreateDoesNotEmptyIt) {
  test::TempDir dir;
  test::write_file("t.dbf", "abc");
  int code = 0;
  File held = File::open_exclusive("t.dbf", code);
  ASSERT_TRUE(held.is_open());
  EXPECT_FALSE(File::open_exclusive("t.dbf", code).is_open());
  EXPECT_EQ(code, 32);
  EXPECT_FALSE(File::create_exclusive("t.dbf", code).is_open());
  EXPECT_EQ(code, 32);
  EXPECT_EQ(test::read_file("t.dbf"), "abc");
}

TEST(File, CreateReplacesAndPositionedIoWorks) {
  test::TempDir dir;
  int code = -1;
  test::write_file("empty.txt", "");
  EXPECT_TRUE(File::create_exclusive("empty.txt", code).is_open());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(test::read_file("empty.txt"), "");
  test::write_file("t.txt", "old content");
  File f = File::create_exclusive("t.txt", code);
  ASSERT_TRUE(f.is_open());
  EXPECT_EQ(f.size(code), 0);
  EXPECT_EQ(f.write_at("xyz", 3, 5).bytes, 3u);
  char buf[16] = {};
  IoResult r = f.read_at(buf, sizeof buf, 0);
  EXPECT_EQ(r.bytes, 8u);
  EXPECT_EQ(std::string(buf, 8), std::string("\0\0\0\0\0xyz", 8));
  EXPECT_EQ(f.truncate(6), 0);
  f.close();
  EXPECT_EQ(test::read_file("t.txt"), std::string("\0\0\0\0\0x", 6));
  EXPECT_TRUE(file_exists("t.txt"));
  EXPECT_EQ(erase_file("t.txt"), 0);
  EXPECT_EQ(erase_file("t.txt"), 2);
}

// Runs body in a child process; its result, or -1 when it has not ended
// within the time (the child is then killed).
template <typename Body>
int in_child_within(std::chrono::milliseconds limit, Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the name still leads to the file held: not after the name was
// removed or another file was put in its place; a second name of the same
// file does; a moved handle keeps knowing its file.
TEST(File, IsNamedWhileTheNameLeadsToTheFileHeld) {
  test::TempDir dir;
  int code = 0;
  File held = File::create_exclusive("a.dbf", code);
  ASSERT_TRUE(held.is_open());
  EXPECT_TRUE(held.is_named("a.dbf"));
  EXPECT_FALSE(held.is_named("missing.dbf"));
  ASSERT_EQ(::link("a.dbf", "b.dbf"), 0);
  EXPECT_TRUE(held.is_named("b.dbf"));
  File moved(std::move(held));
  EXPECT_TRUE(moved.is_named("a.dbf"));
  EXPECT_FALSE(held.is_named("a.dbf"));
  test::write_file("c.dbf", "other");
  std::filesystem::rename("c.dbf", "a.dbf");
  EXPECT_FALSE(moved.is_named("a.dbf"));
  std::filesystem::remove("b.dbf");
  EXPECT_FALSE(moved.is_named("b.dbf"));
}

// A FIFO without a writer would block a reading open for ever: every open
// refuses what is not a regular file at once, with code 5.
TEST(File, NoOpenWaitsForAFifo) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo("data.txt", 0644), 0);
  const std::chrono::milliseconds limit(5000);
  using Open = File (*)(const std::string&, int&);
  const std::pair<const char*, Open> opens[] = {{"open_shared_read", &File::open_shared_read},
                                                {"open_read_unlocked", &File::open_read_unlocked},
                                                {"open_exclusive", &File::open_exclusive},
                                                {"create_exclusive", &File::create_exclusive}};
  for (const auto& [what, open] : opens) {
    EXPECT_EQ(in_child_within(limit, [open = open] {
                int code = 0;
                return open("data.txt", code).is_open() ? 100 : code;
              }),
              5)
        << what;
  }
  EXPECT_TRUE(file_exists("data.txt"));  // FILE still sees it: the open refuses it
}

// A symbolic link never leads a write elsewhere: the open for writing and the
// create refuse it with code 5, whether it leads to a file, a directory or
// nowhere, and leave its target as it was; the reading opens follow it; the
// erase removes the link itself.
TEST(File, NoWriteThroughASymbolicLink) {
  test::TempDir outside;
  test::write_file("target.dbf", "outside");
  std::filesystem::create_directory("target-dir");
  test::TempDir dir;
  struct Link {
    const char* what;
    std::filesystem::path target;
  };
  const Link links[] = {{"to a file", outside.path() / "target.dbf"},
                        {"to a directory", outside.path() / "target-dir"},
                        {"dangling", outside.path() / "nothing.dbf"}};
  using Open = File (*)(const std::string&, int&);
  const std::pair<const char*, Open> writes[] = {{"open_exclusive", &File::open_exclusive},
                                                 {"create_exclusive", &File::create_exclusive}};
  for (const Link& link : links) {
    SCOPED_TRACE(link.what);
    std::filesystem::create_symlink(link.target, "t.dbf");
    for (const auto& [what, open] : writes) {
      int code = 0;
      EXPECT_FALSE(open("t.dbf", code).is_open()) << what;
      EXPECT_EQ(code, 5) << what;
    }
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "nothing.dbf"));
    EXPECT_EQ(erase_file("t.dbf"), 0);
    EXPECT_FALSE(std::filesystem::is_symlink("t.dbf"));
  }
  EXPECT_EQ(test::read_file(outside.path() / "target.dbf"), "outside");
  EXPECT_TRUE(std::filesystem::is_directory(outside.path() / "target-dir"));

  // Names that are only read may be links.
  std::filesystem::create_symlink(outside.path() / "target.dbf", "data.txt");
  EXPECT_TRUE(file_exists("data.txt"));
  for (Open read : {&File::open_shared_read, &File::open_read_unlocked}) {
    int code = 0;
    File f = read("data.txt", code);
    ASSERT_TRUE(f.is_open());
    char bytes[7];
    EXPECT_EQ(f.read_at(bytes, 7, 0).bytes, 7u);
    EXPECT_EQ(std::string(bytes, 7), "outside");
  }
}

TEST(File, ADeviceIsRefusedWithCode5) {
  int code = 0;
  EXPECT_FALSE(File::open_read_unlocked("/dev/null", code).is_open());
  EXPECT_EQ(code, 5);
}

// The write-fault seam: the k-th write (to one file, when named) fails with
// the full disk's code, whole or after half of its bytes; a full disk lets
// only writes within a file's size through.
TEST(WriteFaults, OnceFailsTheKthWriteOnly) {
  test::TempDir dir;
  int code = 0;
  File a = File::create_exclusive("a", code);
  File b = File::create_exclusive("b", code);
  {
    test::ArmedWriteFault fault(WriteFault{2, "a", WriteFault::Mode::Once, true});
    EXPECT_EQ(a.write_at("1234", 4, 0).os_code, 0);
    EXPECT_EQ(b.write_at("xy", 2, 0).os_code, 0);  // not counted: another file
    EXPECT_FALSE(write_faults::failed());
    IoResult second = a.write_at("5678", 4, 4);
    EXPECT_EQ(second.os_code, 112);
    EXPECT_EQ(second.bytes, 2u);
    EXPECT_TRUE(fault.struck());
    EXPECT_TRUE(write_faults::failed());
    EXPECT_EQ(a.write_at("9", 1, 6).os_code, 0);
  }
  EXPECT_EQ(test::read_file("a"), "1234569");
}

TEST(WriteFaults, AFullDiskTakesOnlyWhatFitsWithinTheFile) {
  test::TempDir dir;
  int code = 0;
  File a = File::create_exclusive("a", code);
  ASSERT_EQ(a.write_at("abcdef", 6, 0).os_code, 0);
  test::ArmedWriteFault fault(test::full_disk());
  EXPECT_EQ(a.write_at("XY", 2, 1).os_code, 0);  // in place
  EXPECT_TRUE(fault.struck());
  EXPECT_FALSE(write_faults::failed());  // nothing failed yet
  IoResult grow = a.write_at("1234", 4, 4);
  EXPECT_EQ(grow.os_code, 112);
  EXPECT_EQ(grow.bytes, 2u);
  EXPECT_TRUE(write_faults::failed());
  EXPECT_EQ(test::read_file("a"), "aXYd12");
}

TEST(WriteFaults, TheLogNamesTheFileOfEachWrite) {
  test::TempDir dir;
  int code = 0;
  File a = File::create_exclusive("a", code);
  File b = File::create_exclusive("b", code);
  write_faults::start_log();
  a.write_at("1", 1, 0);
  b.write_at("2", 1, 0);
  a.write_at("3", 1, 1);
  EXPECT_EQ(write_faults::take_log(), (std::vector<std::string>{"a", "b", "a"}));
}

}  // namespace
}  // namespace zolm::platform
