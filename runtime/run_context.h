// The state one run shares, passed explicitly (never global), so that tests
// can build several runs in one process with memory backends.
#pragma once

#include <memory>

#include "core/call_frames.h"
#include "core/error.h"
#include "core/services.h"
#include "platform/console_backend.h"
#include "platform/memory_console.h"
#include "runtime/channels.h"
#include "runtime/direct_files.h"
#include "runtime/error_report.h"
#include "runtime/input_form.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "runtime/screen_box_console.h"
#include "runtime/settings.h"
#include "runtime/step_times.h"
#include "runtime/variables.h"
#include "store/work_areas.h"

namespace zolm {

struct RunContext {
  // Without a backend the run gets a 25 x 80 memory console with no keys.
  explicit RunContext(std::unique_ptr<platform::ConsoleBackend> backend =
                          std::make_unique<platform::MemoryConsole>(25, 80))
      : console(std::move(backend)), screen(*console), keyboard(*console, frames) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  std::unique_ptr<platform::ConsoleBackend> console;
  CallFrames frames;
  Screen screen;
  Keyboard keyboard;
  ScreenBoxConsole box_console{screen, keyboard};
  ErrorReport error_report{box_console, frames};  // the one error report
  ErrorHandler* errors = &error_report;  // the error report, installed at the start

  // Hands each raised error to the handler installed in errors at that moment.
  class InstalledErrors final : public ErrorHandler {
   public:
    explicit InstalledErrors(ErrorHandler* const& installed) : installed_(installed) {}
    Choice raise(ErrorRecord& error) override { return installed_->raise(error); }

   private:
    ErrorHandler* const& installed_;
  };
  InstalledErrors installed_errors{errors};

  Settings settings;
  Channels channels{settings, installed_errors};
  DirectFiles files{installed_errors};  // FOPEN, FCREATE, ... handles
  Variables variables;
  GetList getlist;             // the working variable GETLIST
  bool insert_mode = false;    // of input fields; one flag for the whole run
  int exit_code = 0;
  StepTimes step_times;  // printed on standard error only when asked for
  Services services{installed_errors, frames, keyboard};  // what the store receives
  store::WorkAreas areas{services};  // closed before everything above goes
};

}  // namespace zolm
