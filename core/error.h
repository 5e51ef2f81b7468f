// The error record and the one seam through which every failure is raised.
#pragma once

#include <string>

namespace zolm {

// What the error report answers to the operation that raised an error.
enum class Choice { Retry, Default };

// Every member has an initialiser, so that a record can be built with
// designated initialisers that name only what differs from the defaults.
struct ErrorRecord {
  std::string subsystem{};    // "DBFNTX", "SDF", "DBCMD", "TERM", "BASE"
  int generic_code = 0;       // selects the description when none is given
  int subcode = 0;            // the subsystem's own number, e.g. 1001
  std::string description{};  // empty: the generic code's text
  std::string file_name{};    // the file concerned, empty when none
  std::string operation{};    // used in the message when there is no file
  int os_code = 0;            // mapped operating-system code, 0 when none
  bool can_retry = false;
  bool can_default = false;
  int tries = 0;              // grows each time the record is raised with Retry allowed
};

// The raise seam. raise() returns Retry or Default (only when the record
// allows it); Quit never returns, it throws RunStop.
class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  virtual Choice raise(ErrorRecord& error) = 0;
};

// Unwinds the run after Quit (exit code 1) or a cancel (the exit code of its
// cause). The text for standard error has already been written when it is
// thrown; only the run's outermost frame catches it, and the common stop runs
// after it.
struct RunStop {
  int exit_code = 0;
};

}  // namespace zolm
