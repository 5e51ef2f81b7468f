/*
 * Keeps the echo and print channels: naming one closes the old file and creates the new one, and
 * each copy of line output goes to every channel that is switched on and open. Each channel keeps
 * its own end offset and writes there. A print file is created late, at the first copy, while
 * printing is on and none is open.
 */
#include "runtime/channels.h"

#include <strings.h>

namespace zolm {

namespace {

constexpr const char* kPrinter = "LPT1";

// Matched without case, so "lpt1" names the printer too and creates no file.
bool is_printer(const std::string& name) { return ::strcasecmp(name.c_str(), kPrinter) == 0; }

}  // namespace

std::string channel_file_name(std::string_view name, std::string_view ext) {
  std::size_t slash = name.find_last_of("\\/:");
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string formed(name);
  // "C:\OUT\LOG" becomes "C:\OUT\LOG.txt"; ".profile" becomes ".profile.txt", because the dot is
  // its first character; "a.b" stays as it is.
  if (last.size() < 2 || last.find('.', 1) == std::string_view::npos) formed += ext;
  return formed;
}

bool Channels::create(Channel& channel, int subcode) {
  ErrorRecord error{"TERM", 20, subcode, "", channel.name, "", 0, true, true, 0};
  for (;;) {
    // The printer is never created, so each try reports code 2 until the user answers Default.
    int os_code = 2;  // the printer device does not exist here
    platform::File file;
    if (!is_printer(channel.name)) file = platform::File::create_exclusive(channel.name, os_code);
    if (file.is_open()) {
      channel.file = std::move(file);
      channel.end = 0;
      return true;
    }
    error.os_code = os_code;
    if (errors_.raise(error) == Choice::Default) return false;
  }
}

void Channels::write(Channel& channel, std::string_view bytes, int subcode, bool report) {
  if (bytes.empty()) return;
  platform::IoResult r = channel.file.write_at(bytes.data(), bytes.size(), channel.end);
  // Only the bytes that were written move the end, so a short write leaves it at the end of the
  // file on disk.
  channel.end += r.bytes;
  if (r.bytes < bytes.size() && report) {
    ErrorRecord error{"TERM", 24, subcode, "", channel.name, "",
                      r.os_code != 0 ? r.os_code : 112, false, true, 0};
    errors_.raise(error);
  }
}

void Channels::close_echo_file(bool report) {
  if (echo_.file.is_open()) {
    write(echo_, std::string_view(&kEchoEndByte, 1), kEchoSubcode, report);
    echo_.file.close();
  }
  echo_.name.clear();
}

void Channels::name_echo_file(std::string_view name) {
  close_echo_file(true);
  if (name.empty()) return;
  echo_.name = channel_file_name(name, ".txt");
  if (!create(echo_, kEchoSubcode)) echo_.name.clear();
}

void Channels::name_print_file(std::string_view name) {
  print_.file.close();
  print_.name = kPrinter;
  if (name.empty()) return;
  std::string formed(name);
  if (!is_printer(formed)) formed = channel_file_name(name, ".prn");
  print_.name = formed;
  if (!create(print_, kPrintSubcode)) print_.name = kPrinter;
}

void Channels::copy_line_output(std::string_view bytes) {
  if (settings_.echo && echo_.file.is_open()) write(echo_, bytes, kEchoSubcode, true);
  if (settings_.print) {
    if (!print_.file.is_open()) {
      // An empty name means an earlier create was answered Default; no more creates are tried
      // until the file is named again.
      if (print_.name.empty()) return;
      if (!create(print_, kPrintSubcode)) {
        print_.name.clear();
        return;
      }
    }
    write(print_, bytes, kPrintSubcode, true);
  }
}

void Channels::close_echo() {
  settings_.echo = false;
  close_echo_file(true);
}

void Channels::close_all() {
  // At the stop the end byte is still written, but a short write raises nothing.
  close_echo_file(false);
  print_.file.close();
}

}  // namespace zolm
