// The echo and print text channels that receive copies of line output.
#pragma once

#include <string_view>

namespace zolm {

class Channels {
 public:
  // Copies line-output bytes (CR LF included when given) to the echo file and
  // the print file as their switches say.
  void copy_line_output(std::string_view /*bytes*/) {}
  // Switches echoing off and closes the echo file with its end byte.
  void close_echo() {}
  // At the stop: echo file with its end byte, print file without.
  void close_all() {}
};

}  // namespace zolm
