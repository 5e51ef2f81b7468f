/*
 * Gives today's local calendar date from the system clock through localtime_r.
 */
#include "platform/clock.h"

#include <ctime>

namespace zolm::platform {

LocalDate today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts years since 1900 and tm_mon counts months from 0.
  return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace zolm::platform
