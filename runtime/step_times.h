// Cheap wall-clock timers for the steps of the run, for the benchmarks. They
// print only when the environment variable ZOLM_STEP_TIMES is set to a value
// other than "" or "0"; otherwise standard error stays as it is.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zolm {

class StepTimes {
 public:
  // Enabled when ZOLM_STEP_TIMES asks for it.
  StepTimes();
  explicit StepTimes(bool enabled) : enabled_(enabled) {}
  ~StepTimes() { end(); }
  StepTimes(const StepTimes&) = delete;
  StepTimes& operator=(const StepTimes&) = delete;

  // Ends the step that is running and starts the named one.
  void begin(std::string_view step);
  // Ends the step that is running, if any: one line "step SECONDS NAME" on
  // standard error.
  void end();

  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  std::string step_;  // empty while no step runs
  std::chrono::steady_clock::time_point start_{};
};

// The line end() writes for a step of the given length.
std::string step_time_line(std::string_view step, double seconds);

}  // namespace zolm
