// One entry of a cancel or Quit trace for a routine of the program, as the
// traces print it: the routine's name, the line of the statement it was
// running (named in the routine's line table) and " in zolm".
#pragma once

#include <string>
#include <string_view>

namespace zolm::test {

inline std::string routine_entry(std::string_view routine, int line) {
  return std::string(routine) + " (" + std::to_string(line) + ") in zolm";
}

}  // namespace zolm::test
