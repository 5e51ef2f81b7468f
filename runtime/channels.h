// The echo and print text channels that receive copies of line output.
//
// Naming a channel file closes the one before (the echo file with its end
// byte 0x1A) and creates the new one empty; every copy is written at once at
// the file's end. A failed create offers Quit, Retry and Default; a short
// write offers Quit and Default (the bytes are lost).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/file.h"
#include "runtime/settings.h"

namespace zolm {

inline constexpr int kEchoSubcode = 2013;
inline constexpr int kPrintSubcode = 2014;
inline constexpr char kEchoEndByte = 0x1A;

// The file name a channel uses: ext (".txt", ".prn") is added when the part
// after the last "\", "/" or ":" has no full stop after its first character.
std::string channel_file_name(std::string_view name, std::string_view ext);

class Channels {
 public:
  Channels(Settings& settings, ErrorHandler& errors) : settings_(settings), errors_(errors) {}
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Setting 19: closes an open echo file with its end byte; then, for a name
  // that is not empty, creates the new echo file.
  void name_echo_file(std::string_view name);
  // Setting 24: closes an open print file; an empty name gives back "LPT1".
  void name_print_file(std::string_view name);

  // Copies line-output bytes (CR LF included when given) to the echo file and
  // the print file as their switches say.
  void copy_line_output(std::string_view bytes);
  // Switches echoing off and closes the echo file with its end byte.
  void close_echo();
  // At the stop: echo file with its end byte, print file without; reports
  // nothing, the run is ending.
  void close_all();

  const std::string& echo_name() const { return echo_.name; }
  const std::string& print_name() const { return print_.name; }
  bool echo_open() const { return echo_.file.is_open(); }
  bool print_open() const { return print_.file.is_open(); }

 private:
  struct Channel {
    std::string name;
    platform::File file;
    std::uint64_t end = 0;  // where the next bytes go
  };

  // Creates channel.name, raising the create error until it succeeds or the
  // user answers Default (false).
  bool create(Channel& channel, int subcode);
  // Writes at the file's end; a short write raises the write error (when
  // report is set) and the bytes are lost.
  void write(Channel& channel, std::string_view bytes, int subcode, bool report);
  void close_echo_file(bool report);

  Settings& settings_;
  ErrorHandler& errors_;
  Channel echo_;
  Channel print_{"LPT1", {}, 0};
};

}  // namespace zolm
