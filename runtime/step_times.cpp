/*
 * Times the run's steps: begin() closes the step before and stamps a new start, end() writes one
 * line with the elapsed seconds to standard error.
 */
#include "runtime/step_times.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/standard_error.h"

namespace zolm {
namespace {

bool asked_for() {
  const char* value = std::getenv("ZOLM_STEP_TIMES");
  // Only an unset variable, an empty value or exactly "0" disables; "00" enables.
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

StepTimes::StepTimes() : enabled_(asked_for()) {}

void StepTimes::begin(std::string_view step) {
  if (!enabled_) return;
  end();
  step_ = step;
  start_ = std::chrono::steady_clock::now();
}

void StepTimes::end() {
  // An empty name means no step runs, so begin("") times nothing.
  if (step_.empty()) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  platform::write_standard_error(step_time_line(step_, seconds));
  step_.clear();
}

std::string step_time_line(std::string_view step, double seconds) {
  char number[32];
  // E.g. 1.5 seconds for "load" gives "step 1.500000 load\n".
  std::snprintf(number, sizeof number, "%.6f", seconds);
  return "step " + std::string(number) + " " + std::string(step) + "\n";
}

}  // namespace zolm
