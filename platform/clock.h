// The local calendar date, for table headers and the current year.
#pragma once

namespace zolm::platform {

struct LocalDate {
  int year = 1900;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

LocalDate today();

}  // namespace zolm::platform
