// The one error report: asks the user about a raised error in a box and
// answers Retry or Default, or writes the Quit text to standard error and
// unwinds the run with exit code 1.
#pragma once

#include "core/call_frames.h"
#include "core/error.h"
#include "runtime/error_box.h"

namespace zolm {

class ErrorReport final : public ErrorHandler {
 public:
  // quit_fd receives the Quit text (standard error in the program).
  ErrorReport(BoxConsole& console, const CallFrames& frames, int quit_fd = 2)
      : console_(console), frames_(frames), quit_fd_(quit_fd) {}

  Choice raise(ErrorRecord& error) override;

 private:
  [[noreturn]] void quit(const ErrorRecord& error);

  BoxConsole& console_;
  const CallFrames& frames_;
  int quit_fd_;
};

}  // namespace zolm
