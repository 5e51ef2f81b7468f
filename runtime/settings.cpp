/*
 * Parses on/off texts and applies the settings operation. Switch numbers set a Settings flag, file
 * numbers hand the name to Channels, and the echo helpers run both in the needed order.
 */
#include "runtime/settings.h"

#include "core/text.h"
#include "runtime/channels.h"
#include "runtime/run_context.h"

namespace zolm {

std::optional<bool> switch_value(std::string_view text) {
  // Only a prefix is checked: "ONWARD" gives true, "of" gives nullopt.
  if (text.size() >= 2 && lower_byte(text[0]) == 'o' && lower_byte(text[1]) == 'n') return true;
  if (text.size() >= 3 && lower_byte(text[0]) == 'o' && lower_byte(text[1]) == 'f' &&
      lower_byte(text[2]) == 'f') {
    return false;
  }
  return std::nullopt;
}

void SET(Settings& settings, Channels& channels, int number, std::string_view value) {
  bool* target = nullptr;
  switch (number) {
    case kSettingConsole:
      target = &settings.console;
      break;
    case kSettingEcho:
      target = &settings.echo;
      break;
    case kSettingPrint:
      target = &settings.print;
      break;
    // File names go to the channels as given, without on/off parsing.
    case kSettingEchoFile:
      channels.name_echo_file(value);
      return;
    case kSettingPrintFile:
      channels.name_print_file(value);
      return;
    default:
      return;
  }
  // A text that is neither on nor off leaves the switch as it was.
  if (auto on = switch_value(value)) *target = *on;
}

void SET(RunContext& ctx, int number, std::string_view value) {
  SET(ctx.settings, ctx.channels, number, value);
}

// The file is named before echo is switched on, and end_echo switches off before the file is
// closed.
void begin_echo(RunContext& ctx, std::string_view file_name) {
  SET(ctx, kSettingEchoFile, file_name);
  SET(ctx, kSettingEcho, "on");
}

void end_echo(RunContext& ctx) {
  SET(ctx, kSettingEcho, "off");
  SET(ctx, kSettingEchoFile, "");
}

}  // namespace zolm
