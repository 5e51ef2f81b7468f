/*
 * Tests the echo and print channels that copy output lines to files. A name without an extension
 * gets one; naming a file opens and truncates it, naming another or an empty name closes the
 * current one, and only the echo file gets an end byte on closing. Settings flags decide whether
 * lines are copied, and create errors go to the error handler, whose Retry, Default or Quit answer
 * decides whether the create is repeated, the file dropped or the run stopped.
 */
#include "runtime/channels.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::Answer;
using test::read_file;

TEST(ChannelFileName, AddsTheExtensionOnlyWithoutAFullStop) {
  struct Case { const char* name; const char* ext; const char* formed; };
  // The extension is added only when the last part of the path, after / or \, has no full stop
  // after its first character: .profile gets one, a. and dir\a.b do not, and a full stop in a
  // folder name does not count.
  const Case cases[] = {
      {"wc10.vec", ".txt", "wc10.vec"},   {"batch.txt", ".txt", "batch.txt"},
      {"temp.txt", ".prn", "temp.txt"},   {"x", ".txt", "x.txt"},
      {"out", ".prn", "out.prn"},         {".profile", ".txt", ".profile.txt"},
      {"a.", ".txt", "a."},               {"dir.d/name", ".txt", "dir.d/name.txt"},
      {"dir/x.y", ".txt", "dir/x.y"},     {"c:foo", ".txt", "c:foo.txt"},
      {"dir\\a.b", ".prn", "dir\\a.b"},   {"sub.d\\name", ".prn", "sub.d\\name.prn"},
  };
  for (const Case& c : cases) EXPECT_EQ(channel_file_name(c.name, c.ext), c.formed) << c.name;
}

class ChannelsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScriptedErrors errors;
  Settings settings;
  Channels channels{settings, errors};

  // Writes CR LF before the text, so each line in the file starts with a line break.
  void line(std::string_view text) {
    channels.copy_line_output("\r\n");
    channels.copy_line_output(text);
  }
};

TEST_F(ChannelsTest, EchoFileNamedAndClosedWithoutOutputHoldsOnlyTheEndByte) {
  channels.name_echo_file("wc10.vec");
  EXPECT_TRUE(channels.echo_open());
  EXPECT_EQ(read_file("wc10.vec"), "");
  channels.name_echo_file("");
  EXPECT_FALSE(channels.echo_open());
  // Closing writes the end byte even when nothing was copied.
  EXPECT_EQ(read_file("wc10.vec"), "\x1A");
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(ChannelsTest, EchoLinesAreCrLfAndTextThenTheEndByte) {
  test::write_file("batch.txt", "old content that must go");
  channels.name_echo_file("batch.txt");
  settings.echo = true;
  line("first");
  line("");
  line("third line");
  settings.echo = false;
  line("not copied");
  channels.name_echo_file("");
  // The old content is gone, and the line written with echo off is missing.
  EXPECT_EQ(read_file("batch.txt"), "\r\nfirst\r\n\r\nthird line\x1A");
}

TEST_F(ChannelsTest, EveryWriteReachesTheFileAtOnce) {
  channels.name_echo_file("wc10.vec");
  settings.echo = true;
  line("a");
  // The line is in the file before any close.
  EXPECT_EQ(read_file("wc10.vec"), "\r\na");
}

TEST_F(ChannelsTest, NamingASecondEchoFileClosesTheFirstWithItsEndByte) {
  channels.name_echo_file("wc10.vec");
  settings.echo = true;
  line("one");
  channels.name_echo_file("batch.txt");
  EXPECT_EQ(read_file("wc10.vec"), "\r\none\x1A");
  line("two");
  channels.close_echo();
  // Closing the echo file also turns the echo setting off.
  EXPECT_FALSE(settings.echo);
  EXPECT_EQ(read_file("wc10.vec"), "\r\none\x1A");
  EXPECT_EQ(read_file("batch.txt"), "\r\ntwo\x1A");
  // Closing again (the full resets that follow) writes nothing more.
  channels.close_echo();
  channels.name_echo_file("");
  EXPECT_EQ(read_file("batch.txt"), "\r\ntwo\x1A");
}

TEST_F(ChannelsTest, NamingNoEchoFileWhileNoneIsOpenTouchesNothing) {
  channels.name_echo_file("");
  channels.close_echo();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ChannelsTest, EchoingWithoutAFileWritesNothingAndRaisesNothing) {
  settings.echo = true;
  line("screen only");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(ChannelsTest, PrintFileHasNoEndByteAndNamingNoneGivesBackLpt1) {
  // With no print file named, the print name is LPT1.
  EXPECT_EQ(channels.print_name(), "LPT1");
  channels.name_print_file("temp.txt");
  settings.print = true;
  line("abstract one");
  line("abstract two");
  settings.print = false;
  line("not printed");
  channels.name_print_file("");
  EXPECT_EQ(channels.print_name(), "LPT1");
  EXPECT_FALSE(channels.print_open());
  EXPECT_EQ(read_file("temp.txt"), "\r\nabstract one\r\nabstract two");
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(ChannelsTest, CloseAllGivesTheEchoFileItsEndByteAndThePrintFileNone) {
  channels.name_echo_file("e.txt");
  channels.name_print_file("p.txt");
  settings.echo = settings.print = true;
  line("x");
  channels.close_all();
  EXPECT_EQ(read_file("e.txt"), "\r\nx\x1A");
  EXPECT_EQ(read_file("p.txt"), "\r\nx");
  EXPECT_FALSE(channels.echo_open());
  EXPECT_FALSE(channels.print_open());
}

TEST_F(ChannelsTest, AnOpenChannelFileIsHeldAgainstOthers) {
  channels.name_echo_file("wc10.vec");
  int code = 0;
  EXPECT_FALSE(platform::File::open_exclusive("wc10.vec", code).is_open());
  // Opening the file elsewhere fails with code 32 while the channel holds it.
  EXPECT_EQ(code, 32);
}

TEST_F(ChannelsTest, EchoCreateErrorWithDefaultLeavesNoFileAndNoName) {
  // A directory in the way makes the create fail with code 5.
  std::filesystem::create_directory("wc10.vec");
  errors.script({Answer::Retry, Answer::Default});
  channels.name_echo_file("wc10.vec");
  ASSERT_EQ(errors.raised.size(), 2u);
  const ErrorRecord& e = errors.raised[1];
  EXPECT_EQ(e.subsystem, "TERM");
  EXPECT_EQ(e.generic_code, 20);
  EXPECT_EQ(e.subcode, 2013);
  EXPECT_EQ(e.file_name, "wc10.vec");
  EXPECT_EQ(e.operation, "");
  EXPECT_EQ(e.os_code, 5);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  // The Retry answer raised the same error a second time, with tries counted up to 2.
  EXPECT_EQ(e.tries, 2);
  EXPECT_FALSE(channels.echo_open());
  EXPECT_EQ(channels.echo_name(), "");
  settings.echo = true;
  line("lost");
  // With no file, echoed lines are dropped without new errors.
  EXPECT_EQ(errors.raised.size(), 2u);
}

// Retry succeeds once the obstacle is gone.
class RemovingErrors final : public ErrorHandler {
 public:
  int raised = 0;
  Choice raise(ErrorRecord& error) override {
    ++raised;
    // Removing the obstacle inside the handler lets the retried create succeed on the second try.
    ++error.tries;
    std::filesystem::remove("x.txt");
    return Choice::Retry;
  }
};

TEST(Channels, RetryRepeatsTheCreate) {
  test::TempDir dir;
  std::filesystem::create_directory("x.txt");
  RemovingErrors errors;
  Settings settings;
  Channels channels(settings, errors);
  channels.name_echo_file("x");
  EXPECT_EQ(errors.raised, 1);
  EXPECT_TRUE(channels.echo_open());
  // The name x gets .txt, and the opened file keeps that name.
  EXPECT_EQ(channels.echo_name(), "x.txt");
  channels.close_all();
  EXPECT_EQ(read_file("x.txt"), "\x1A");
}

TEST_F(ChannelsTest, PrintCreateErrorFallsBackToLpt1ThenToNothing) {
  int code = 0;
  // Holding temp.txt exclusively makes the channel's create fail with code 32.
  platform::File held = platform::File::create_exclusive("temp.txt", code);
  ASSERT_TRUE(held.is_open());
  held.write_at("kept", 4, 0);
  errors.script({Answer::Default, Answer::Default});
  channels.name_print_file("temp.txt");
  ASSERT_EQ(errors.raised.size(), 1u);
  EXPECT_EQ(errors.raised[0].subcode, 2014);
  EXPECT_EQ(errors.raised[0].file_name, "temp.txt");
  EXPECT_EQ(errors.raised[0].os_code, 32);
  // Default fell back to LPT1; nothing has been written yet.
  EXPECT_EQ(channels.print_name(), "LPT1");

  settings.print = true;
  channels.copy_line_output("\r\n");  // tries the printer, which does not exist here
  ASSERT_EQ(errors.raised.size(), 2u);
  EXPECT_EQ(errors.raised[1].generic_code, 20);
  EXPECT_EQ(errors.raised[1].subcode, 2014);
  EXPECT_EQ(errors.raised[1].file_name, "LPT1");
  EXPECT_EQ(errors.raised[1].os_code, 2);
  // A second Default, when LPT1 cannot be opened, leaves no print target, and later lines go
  // nowhere.
  EXPECT_EQ(channels.print_name(), "");
  channels.copy_line_output("abc");  // written nowhere, nothing raised
  EXPECT_EQ(errors.raised.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists("LPT1"));
  // The held file keeps its content.
  EXPECT_EQ(read_file("temp.txt"), "kept");
}

TEST_F(ChannelsTest, QuitOnACreateErrorUnwinds) {
  std::filesystem::create_directory("temp.txt");
  errors.script({Answer::Quit});
  // Quit turns into a RunStop thrown out of the naming call.
  EXPECT_THROW(channels.name_print_file("temp.txt"), RunStop);
}

}  // namespace
}  // namespace zolm
