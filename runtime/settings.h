// The run's switches and the settings operation that changes them.
#pragma once

#include <optional>
#include <string_view>

namespace zolm {

class Channels;
struct RunContext;

// Setting numbers the program uses.
inline constexpr int kSettingConsole = 17;    // line output reaches the screen
inline constexpr int kSettingEcho = 18;       // line output copied to the echo file
inline constexpr int kSettingEchoFile = 19;   // names the echo file ("" closes it)
inline constexpr int kSettingPrint = 23;      // line output copied to the print file
inline constexpr int kSettingPrintFile = 24;  // names the print file ("" closes it)

struct Settings {
  bool console = true;  // line output reaches the screen
  bool echo = false;    // line output copied to the echo file (when one is open)
  bool print = false;   // line output copied to the print file
};

// The value of an on/off text: "on" in any case (first two characters) is
// true, a text of three or more characters starting with "off" in any case is
// false, anything else leaves the switch as it is (nullopt).
std::optional<bool> switch_value(std::string_view text);

// The settings operation: switches 17, 18 and 23 by their on/off texts, names
// the echo file (19) or the print file (24) through the channels. Other
// numbers change nothing.
void SET(Settings& settings, Channels& channels, int number, std::string_view value);
// The same on the run's settings and channels.
void SET(RunContext& ctx, int number, std::string_view value);

// The program's echo sequence: name the echo file and switch echoing on; at
// the end switch it off and name no file, which closes the file with its end
// byte.
void begin_echo(RunContext& ctx, std::string_view file_name);
void end_echo(RunContext& ctx);

}  // namespace zolm
