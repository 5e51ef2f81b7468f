#include "runtime/error_report.h"

#include "platform/standard_error.h"
#include "runtime/error_message.h"

namespace zolm {

Choice ErrorReport::raise(ErrorRecord& error) {
  if (error.can_retry) ++error.tries;
  // A file held by another process: the raiser gives up without a box.
  if (error.generic_code == 21 && error.os_code == 32 && error.can_default) {
    return Choice::Default;
  }
  const std::vector<std::string> buttons = error_buttons(error);
  // While the box waits, a cancel reports this error first (exit code 1).
  struct Waiting {
    BoxConsole& console;
    ~Waiting() { console.set_waiting_error({}, {}); }
  } waiting{console_};
  console_.set_waiting_error(error_line(error), button_row_text(buttons));
  const int chosen = run_error_box(console_, error_box_text(error), buttons);
  const std::string& name = buttons[static_cast<std::size_t>(chosen)];
  if (name == "Retry") return Choice::Retry;
  if (name == "Default") return Choice::Default;
  quit(error);
}

void ErrorReport::quit(const ErrorRecord& error) {
  platform::write_fully(quit_fd_, quit_output(error, frames_));
  throw RunStop{1};
}

}  // namespace zolm
