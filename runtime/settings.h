// The run's switches and file names (console output, echoing, printing).
#pragma once

#include <string>

namespace zolm {

struct Settings {
  bool console = true;  // line output reaches the screen
  bool echo = false;    // line output copied to the echo file (when one is open)
  bool print = false;   // line output copied to the print file
};

}  // namespace zolm
