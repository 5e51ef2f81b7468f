/*
 * Builds the texts of an error report from an ErrorRecord. error_message is the common core.
 * error_box_text puts the DOS code on its own line for the box, while error_line puts it on the
 * same line after a leading CR LF for the terminal. quit_output adds the call frames to
 * error_line, and error_buttons gives the labels the box offers.
 */
#include "runtime/error_message.h"

#include <array>

namespace zolm {

std::string_view generic_description(int generic_code) {
  static constexpr std::array<std::string_view, 51> kDescriptions = {
      "Unknown error",                // 0
      "Argument error",               // 1
      "Bound error",                  // 2
      "String overflow",              // 3
      "Numeric overflow",             // 4
      "Zero divisor",                 // 5
      "Numeric error",                // 6
      "Syntax error",                 // 7
      "Operation too complex",        // 8
      "",                             // 9
      "",                             // 10
      "Memory low",                   // 11
      "Undefined function",           // 12
      "No exported method",           // 13
      "Variable does not exist",      // 14
      "Alias does not exist",         // 15
      "No exported variable",         // 16
      "Illegal characters in alias",  // 17
      "Alias already in use",         // 18
      "",                             // 19
      "Create error",                 // 20
      "Open error",                   // 21
      "Close error",                  // 22
      "Read error",                   // 23
      "Write error",                  // 24
      "Print error",                  // 25
      "",                             // 26
      "",                             // 27
      "",                             // 28
      "",                             // 29
      "Operation not supported",      // 30
      "Limit exceeded",               // 31
      "Corruption detected",          // 32
      "Data type error",              // 33
      "Data width error",             // 34
      "Workarea not in use",          // 35
      "Workarea not indexed",         // 36
      "Exclusive required",           // 37
      "Lock required",                // 38
      "Write not allowed",            // 39
      "Append lock failed",           // 40
      "Lock failure",                 // 41
      "",                             // 42
      "",                             // 43
      "",                             // 44
      "Object destructor failure",    // 45
      "array access",                 // 46
      "array assign",                 // 47
      "array dimension",              // 48
      "not an array",                 // 49
      "conditional",                  // 50
  };
  // Negative and too-large codes give an empty description, just as the entries holding "" do.
  if (generic_code < 0 || generic_code >= static_cast<int>(kDescriptions.size())) return {};
  return kDescriptions[static_cast<std::size_t>(generic_code)];
}

std::string error_message(const ErrorRecord& error) {
  std::string text = "Error " + error.subsystem + "/" + std::to_string(error.subcode) + "  ";
  // A record's own description wins; otherwise the generic one is used, which may be empty and
  // leave the message ending in two blanks. For example, subsystem DBFNTX, subcode 1001, generic
  // code 21 and file a.dbf give "Error DBFNTX/1001  Open error: a.dbf".
  text += error.description.empty() ? std::string(generic_description(error.generic_code))
                                    : error.description;
  // Only one suffix is added, and a file name hides the operation.
  if (!error.file_name.empty()) {
    text += ": " + error.file_name;
  } else if (!error.operation.empty()) {
    text += ": " + error.operation;
  }
  return text;
}

std::string dos_error_line(const ErrorRecord& error) {
  if (error.os_code == 0) return {};
  return "(DOS Error " + std::to_string(error.os_code) + ")";
}

std::string error_box_text(const ErrorRecord& error) {
  std::string text = error_message(error);
  // The OS code is checked here so that a record without one gets no trailing line break. In the
  // box, the "\n" makes wrap_error_text start the DOS text on its own line, as a ";" inside the
  // message would.
  if (error.os_code != 0) {
    text += '\n';
    text += dos_error_line(error);
  }
  return text;
}

std::vector<std::string> error_buttons(const ErrorRecord& error) {
  // Quit is always index 0, because the box's chosen index is mapped back to a label by position.
  std::vector<std::string> buttons{"Quit"};
  if (error.can_retry) buttons.emplace_back("Retry");
  if (error.can_default) buttons.emplace_back("Default");
  return buttons;
}

std::string error_line(const ErrorRecord& error) {
  // The leading CR LF starts the message on a fresh terminal line.
  std::string out = "\r\n" + error_message(error);
  if (error.os_code != 0) {
    out += ' ';
    out += dos_error_line(error);
  }
  return out;
}

std::string quit_output(const ErrorRecord& error, const CallFrames& frames) {
  std::string out = error_line(error);
  const auto& active = frames.frames();
  for (auto it = active.rbegin(); it != active.rend(); ++it) {
    out += "\r\nCalled from ";
    out += it->name;
    out += '(';
    out += std::to_string(it->line);
    out += ")  ";
  }
  out += "\r\n";
  return out;
}

}  // namespace zolm
