#include "platform/file.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zolm::platform {
namespace {

TEST(OsCode, MapsErrnoToTheReportCodes) {
  struct Case { int err; int code; };
  const Case cases[] = {{ENOENT, 2}, {ENOTDIR, 2}, {EACCES, 5}, {EPERM, 5},     {EROFS, 5},
                        {EISDIR, 5}, {EWOULDBLOCK, 32}, {ENOSPC, 112}, {EDQUOT, 112},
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
  test::write_file("t.txt", "old content");
  int code = 0;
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

}  // namespace
}  // namespace zolm::platform
