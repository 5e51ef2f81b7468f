// The texts of the error report: descriptions, the message, the buttons and
// the bytes that Quit writes to standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/call_frames.h"
#include "core/error.h"

namespace zolm {

// The English description of a generic code; empty for codes without one.
std::string_view generic_description(int generic_code);

// "Error SUBSYSTEM/subcode  description[: file name or operation]".
std::string error_message(const ErrorRecord& error);

// "(DOS Error n)", or empty when the record carries no OS code.
std::string dos_error_line(const ErrorRecord& error);

// The box's text: the message, and the DOS line after a line break.
std::string error_box_text(const ErrorRecord& error);

// "Quit" always, then "Retry" and "Default" as the record allows them.
std::vector<std::string> error_buttons(const ErrorRecord& error);

// CR LF and the message, with " (DOS Error n)" when there is an OS code: the
// first line of the Quit text, and what a cancel writes before its own lines
// while the error's box waits.
std::string error_line(const ErrorRecord& error);

// What Quit writes to standard error: the error line, then for each active
// frame, innermost first, CR LF "Called from NAME(line)" and two blanks; a
// CR LF at the end, so that what follows on the terminal starts a line.
std::string quit_output(const ErrorRecord& error, const CallFrames& frames);

}  // namespace zolm
