/*
 * Tests switch_value, which reads an on/off text by its leading letters in any case, and SET. SET
 * changes the console, echo and print switches only on texts switch_value accepts, and passes the
 * echo and print file names to Channels.
 */
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include "runtime/channels.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

TEST(SwitchValue, OnOffTexts) {
  struct Case { const char* text; std::optional<bool> value; };
  // A text counts when it starts with "on" or "off" in any case, so "onward" and "offset" pass,
  // while "of", "no" or a leading blank give no value.
  const Case cases[] = {
      {"on", true},    {"ON", true},     {"oN", true},   {"onward", true}, {"off", false},
      {"OFF", false},  {"oFf", false},   {"offset", false}, {"of", std::nullopt},
      {"o", std::nullopt}, {"", std::nullopt}, {"no", std::nullopt}, {" on", std::nullopt},
      {"yes", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(switch_value(c.text), c.value) << c.text;
}

TEST(Set, SwitchesChangeOnlyOnOnOffTexts) {
  test::ScriptedErrors errors;
  Settings settings;
  Channels channels(settings, errors);
  EXPECT_TRUE(settings.console);
  EXPECT_FALSE(settings.echo);
  EXPECT_FALSE(settings.print);
  SET(settings, channels, kSettingConsole, "off");
  SET(settings, channels, kSettingEcho, "on");
  SET(settings, channels, kSettingPrint, "ON");
  EXPECT_FALSE(settings.console);
  EXPECT_TRUE(settings.echo);
  EXPECT_TRUE(settings.print);
  SET(settings, channels, kSettingEcho, "of");  // unchanged
  SET(settings, channels, kSettingPrint, "x");  // unchanged
  EXPECT_TRUE(settings.echo);
  EXPECT_TRUE(settings.print);
  SET(settings, channels, kSettingEcho, "OFF");
  SET(settings, channels, kSettingConsole, "on");
  EXPECT_FALSE(settings.echo);
  EXPECT_TRUE(settings.console);
  // Number 99 names no setting; neither it nor the rejected texts raise an error.
  SET(settings, channels, 99, "on");  // unknown numbers change nothing
  EXPECT_TRUE(errors.raised.empty());
}

TEST(Set, FileNamesGoToTheChannels) {
  test::TempDir dir;
  test::ScriptedErrors errors;
  Settings settings;
  Channels channels(settings, errors);
  SET(settings, channels, kSettingEchoFile, "wc10.vec");
  SET(settings, channels, kSettingPrintFile, "temp.txt");
  EXPECT_EQ(channels.echo_name(), "wc10.vec");
  EXPECT_EQ(channels.print_name(), "temp.txt");
  // Clearing the names leaves echo with no name and print with LPT1; the echo file then holds a
  // single byte and the print file nothing.
  SET(settings, channels, kSettingEchoFile, "");
  SET(settings, channels, kSettingPrintFile, "");
  EXPECT_EQ(channels.echo_name(), "");
  EXPECT_EQ(channels.print_name(), "LPT1");
  EXPECT_EQ(test::read_file("wc10.vec"), "\x1A");
  EXPECT_EQ(test::read_file("temp.txt"), "");
}

}  // namespace
}  // namespace zolm
