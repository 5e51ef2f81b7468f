/*
 * Tests DirectFiles, which works on files by name and integer handle: FOPEN and FCREATE hand out
 * handles, FREAD and FWRITE move through the file behind a handle, FCLOSE gives it back, and FILE
 * and FERASE work on names alone. Failures come back as plain results such as -1, 0 or false. Only
 * a failed FCREATE is shown to go through the error handler; failed opens and calls on bad handles
 * stay quiet. The fixture holds a TempDir for the test's files and a ScriptedErrors handler, which
 * records each raised ErrorRecord and answers from a script set beforehand.
 */
#include "runtime/direct_files.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::read_file;
using test::write_file;

class DirectFilesTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScriptedErrors errors;
  // Members are built in declaration order, so errors already exists when files is built with a
  // reference to it; moving this line above errors would hand over an unbuilt object.
  DirectFiles files{errors};
};

TEST_F(DirectFilesTest, FileSeesFilesButNotDirectoriesOrOtherNames) {
  write_file("data.txt", "x");
  std::filesystem::create_directory("sub");
  struct Case { const char* name; bool exists; };
  // The name must match exactly: case counts, no extension is added, a directory does not count,
  // and "*" is not a wildcard.
  const Case cases[] = {{"data.txt", true}, {"DATA.TXT", false}, {"data", false},
                        {"sub", false},     {"", false},         {"data.*", false}};
  for (const Case& c : cases) EXPECT_EQ(files.FILE(c.name), c.exists) << c.name;
}

TEST_F(DirectFilesTest, ReadFillsTheBufferInPlace) {
  const std::string thirty = "0123456789abcdefghijklmnopqrst";
  write_file("in.txt", thirty);
  int h = files.FOPEN("in.txt");
  ASSERT_GE(h, 0);
  std::string buffer(100, ' ');
  // The file holds only 30 bytes, so the 100-byte request returns 30 and the last 70 spaces stay
  // as they were.
  EXPECT_EQ(files.FREAD(h, buffer, 100), 30);
  EXPECT_EQ(buffer, thirty + std::string(70, ' '));
  // At the end of the file a read returns 0 and leaves the buffer untouched.
  EXPECT_EQ(files.FREAD(h, buffer, 100), 0);
  EXPECT_EQ(buffer, thirty + std::string(70, ' '));
  EXPECT_TRUE(files.FCLOSE(h));
  // A second close of the same handle fails, because the first one gave the handle back.
  EXPECT_FALSE(files.FCLOSE(h));
}

TEST_F(DirectFilesTest, ReadsMoveThePositionAndKeepOldBytesBeyond) {
  write_file("in.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  int h = files.FOPEN("in.txt");
  std::string buffer(10, '.');
  struct Step { std::int64_t count; std::int64_t got; const char* buffer; };
  // The third step gets only the 6 bytes left: "UVWXYZ" overwrites the first 6 places, and "QRST"
  // from the second read stays in places 6 to 9.
  const Step steps[] = {
      {10, 10, "ABCDEFGHIJ"}, {10, 10, "KLMNOPQRST"}, {10, 6, "UVWXYZQRST"},
      {10, 0, "UVWXYZQRST"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(files.FREAD(h, buffer, s.count), s.got);
    EXPECT_EQ(buffer, s.buffer);
  }
  // A count beyond the buffer's length is cut to it.
  int h2 = files.FOPEN("in.txt");
  std::string small(4, '-');
  // The count of 100 is cut to the buffer's 4 characters, so only "ABCD" is read.
  EXPECT_EQ(files.FREAD(h2, small, 100), 4);
  EXPECT_EQ(small, "ABCD");
}

// A file larger than what one read takes ahead, read in blocks of an odd
// size, comes back whole and in order; a write through the handle shows in
// the next read.
TEST_F(DirectFilesTest, ReadsInSmallBlocksGiveTheWholeFileAndSeeWritesThroughTheHandle) {
  std::string bytes;
  // Byte i is 'a' + (i * 7) % 26 (i = 1 gives 'h'), so a block that comes back out of place or
  // twice shows as a mismatch.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('a' + (i * 7) % 26);
  write_file("in.txt", bytes);
  int h = files.FOPEN("in.txt");
  ASSERT_GE(h, 0);
  std::string back;
  std::string block(509, ' ');
  // 200000 = 392 * 509 + 472, so the loop takes 392 full blocks, then a read of 472 and then 0.
  // Only got bytes are appended, because the block keeps stale bytes past them.
  for (std::int64_t got; (got = files.FREAD(h, block, 509)) > 0;) back.append(block, 0, static_cast<std::size_t>(got));
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(files.FCLOSE(h));

  write_file("rw.txt", std::string(1000, 'x'));
  // FCREATE on an existing file empties it, so the 1000 'x' bytes are gone before the 'y' bytes
  // are written.
  const int rw = files.FCREATE("rw.txt");
  ASSERT_GE(rw, 0);
  EXPECT_EQ(files.FWRITE(rw, std::string(1000, 'y')), 1000);
  // The handle stands at the end: nothing to read; a write, then the file
  // read through a new handle after more writes.
  std::string two(2, '.');
  // After the write the handle stands at byte 1000, the end, so a read there returns 0.
  EXPECT_EQ(files.FREAD(rw, two, 2), 0);
  EXPECT_EQ(files.FWRITE(rw, "zz"), 2);
  // After "zz" the file holds 1002 bytes: 998 and 2 'y' bytes make up the first 1000, then "zz".
  const int r2 = files.FOPEN("rw.txt");
  std::string first(998, ' ');
  EXPECT_EQ(files.FREAD(r2, first, 998), 998);
  EXPECT_EQ(files.FREAD(r2, two, 2), 2);
  EXPECT_EQ(two, "yy");
  EXPECT_EQ(files.FREAD(r2, two, 2), 2);
  EXPECT_EQ(two, "zz");
  EXPECT_EQ(files.FREAD(r2, two, 2), 0);
}

TEST_F(DirectFilesTest, OpenLeavesTheFileToOthers) {
  write_file("in.txt", "abc");
  int h = files.FOPEN("in.txt");
  ASSERT_GE(h, 0);
  int code = 0;
  // An exclusive open by another party still succeeds while h is open, so FOPEN takes no exclusive
  // hold.
  EXPECT_TRUE(platform::File::open_exclusive("in.txt", code).is_open());
}

TEST_F(DirectFilesTest, CreateHoldsTheFileAndEmptiesIt) {
  write_file("out.txt", "old");
  int h = files.FCREATE("out.txt");
  ASSERT_GE(h, 0);
  EXPECT_EQ(read_file("out.txt"), "");
  int code = 0;
  // While the created handle is open, an exclusive open fails and reports code 32; it succeeds
  // again once the handle is closed.
  EXPECT_FALSE(platform::File::open_exclusive("out.txt", code).is_open());
  EXPECT_EQ(code, 32);
  EXPECT_TRUE(files.FCLOSE(h));
  EXPECT_TRUE(platform::File::open_exclusive("out.txt", code).is_open());
}

TEST_F(DirectFilesTest, WriteCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> writes;
    std::vector<std::int64_t> results;
    std::string bytes;
  };
  // A nullopt count writes the whole text, a count is cut to the text's length, and bytes such as
  // "\r\n" are written as they are. Each case creates out.txt again, which empties it.
  const Case cases[] = {
      {"whole texts", {{"abc", std::nullopt}, {"\r\nde", std::nullopt}}, {3, 4}, "abc\r\nde"},
      {"count smaller", {{"abcdef", 2}}, {2}, "ab"},
      {"count larger", {{"abc", 10}}, {3}, "abc"},
      {"count equal", {{"abc", 3}}, {3}, "abc"},
      {"count 0 on a new file", {{"abc", 0}}, {0}, ""},
      {"count 0 at the end changes nothing", {{"abc", std::nullopt}, {"xyz", 0}}, {3, 0}, "abc"},
      {"empty text at the end", {{"abc", std::nullopt}, {"", std::nullopt}}, {3, 0}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int h = files.FCREATE("out.txt");
    ASSERT_GE(h, 0);
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      EXPECT_EQ(files.FWRITE(h, c.writes[i].first, c.writes[i].second), c.results[i]);
    }
    EXPECT_TRUE(files.FCLOSE(h));
    EXPECT_EQ(read_file("out.txt"), c.bytes);
  }
  // None of these writes raised an error.
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(DirectFilesTest, WriteOfNothingThroughAReadHandleCutsNothing) {
  write_file("f.txt", "0123456789");
  int r = files.FOPEN("f.txt");
  std::string buffer(4, ' ');
  EXPECT_EQ(files.FREAD(r, buffer, 4), 4);
  // A zero-length write after reading 4 bytes leaves the file at its full 10 bytes rather than
  // cutting it at the position.
  EXPECT_EQ(files.FWRITE(r, "", 0), 0);
  EXPECT_TRUE(files.FCLOSE(r));
  EXPECT_EQ(read_file("f.txt"), "0123456789");
}

TEST_F(DirectFilesTest, FailedOpenAndCreateGiveMinusOneAndEverythingAfterDoesNothing) {
  std::filesystem::create_directory("dir.txt");
  // A missing file and a directory both give -1 from FOPEN, and nothing is raised.
  EXPECT_EQ(files.FOPEN("missing.txt"), -1);
  EXPECT_EQ(files.FOPEN("dir.txt"), -1);
  EXPECT_TRUE(errors.raised.empty()) << "a failed open is silent";
  // Each failing FCREATE raises the create error, so two Default answers are scripted; the records
  // are then cleared so that the last check covers only the handle calls.
  errors.script({test::Answer::Default, test::Answer::Default});
  EXPECT_EQ(files.FCREATE("dir.txt"), -1);
  EXPECT_EQ(files.FCREATE("no/such/dir.txt"), -1);
  errors.raised.clear();
  std::string buffer(10, '#');
  // Reads through -1 or an unknown handle such as 12345 return 0 without touching the buffer, and
  // writes and closes through them do nothing.
  EXPECT_EQ(files.FREAD(-1, buffer, 10), 0);
  EXPECT_EQ(buffer, std::string(10, '#'));
  EXPECT_EQ(files.FWRITE(-1, "abc"), 0);
  EXPECT_EQ(files.FWRITE(-1, "abc", 0), 0);
  EXPECT_FALSE(files.FCLOSE(-1));
  EXPECT_EQ(files.FREAD(12345, buffer, 10), 0);
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(DirectFilesTest, EraseTakesTheNameLiterally) {
  write_file("csau.dbf", "table");
  write_file("x*", "star");
  write_file("a.txt", "a");
  std::filesystem::create_directory("d");
  struct Case { const char* name; int result; };
  // FERASE returns 0 only for an existing plain file under its exact name. Names with '*' or '?'
  // give -1, even "x*", which is a real file here. A directory, the empty name and a second erase
  // of "a.txt" also give -1.
  const Case cases[] = {{"csau", -1}, {"*", -1},   {"x*", -1}, {"*.dbf", -1}, {"a.?xt", -1},
                        {"d", -1},    {"", -1},    {"a.txt", 0}, {"a.txt", -1}};
  for (const Case& c : cases) EXPECT_EQ(files.FERASE(c.name), c.result) << c.name;
  EXPECT_EQ(read_file("csau.dbf"), "table");
  EXPECT_EQ(read_file("x*"), "star");
  EXPECT_TRUE(std::filesystem::is_directory("d"));
  EXPECT_FALSE(std::filesystem::exists("a.txt"));
}

// A create that fails raises the create error (TERM/2020, the file's name and
// the OS code, Retry and Default allowed): Default gives -1, Retry tries
// again, Quit ends the run.
TEST_F(DirectFilesTest, AFailedCreateRaisesTheCreateError) {
  std::filesystem::create_directory("dir.txt");
  struct Case {
    const char* name;
    int os_code;
  };
  // Each case gives the OS code expected in the record: 5 for the directory in the way, 2 for the
  // path through a missing folder.
  const Case cases[] = {{"dir.txt", 5}, {"no/such/dir.txt", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.raised.clear();
    errors.script({test::Answer::Default});
    EXPECT_EQ(files.FCREATE(c.name), -1);
    // Exactly one error is raised for each failed create, and the scripted Default makes FCREATE
    // return -1.
    ASSERT_EQ(errors.codes(), (std::vector<std::string>{"TERM/2020"}));
    const ErrorRecord& e = errors.raised[0];
    EXPECT_EQ(e.generic_code, 20);
    EXPECT_EQ(e.file_name, c.name);
    EXPECT_EQ(e.os_code, c.os_code);
    EXPECT_TRUE(e.can_retry);
    EXPECT_TRUE(e.can_default);
  }

  errors.raised.clear();
  errors.script({test::Answer::Quit});
  // A Quit answer makes FCREATE throw RunStop instead of returning, and the handler counts the
  // quit.
  EXPECT_THROW(files.FCREATE("dir.txt"), RunStop);
  EXPECT_EQ(errors.quits, 1);
}

TEST_F(DirectFilesTest, RetryAfterAFailedCreateCreatesTheFileOnceItCanBe) {
  // The folder standing in the way goes while the box waits.
  class RemoveThenRetry final : public ErrorHandler {
   public:
    Choice raise(ErrorRecord&) override {
      ++raised;
      // The first raise removes the empty directory that blocks the name and answers Retry, so the
      // second try succeeds and raised stays at 1.
      std::filesystem::remove("out.txt");
      return Choice::Retry;
    }
    int raised = 0;
  } handler;
  DirectFiles retrying(handler);
  std::filesystem::create_directory("out.txt");
  const int h = retrying.FCREATE("out.txt");
  ASSERT_GE(h, 0);
  EXPECT_EQ(handler.raised, 1);
  EXPECT_EQ(retrying.FWRITE(h, "abc"), 3);
  EXPECT_EQ(read_file("out.txt"), "abc");
}

}  // namespace
}  // namespace zolm
