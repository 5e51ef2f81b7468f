// The independent table reader (python3-dbfread) that tests use to check the
// files we write.
#pragma once

#include <fstream>
#include <string>

#include "support/shell.h"

namespace zolm::test {

inline constexpr const char* kDbfreadMissing =
    "python3-dbfread is not installed (apt-get install python3-dbfread)";

// Whether /usr/bin/python3 can import dbfread.
inline bool dbfread_available() {
  return shell_status("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0;
}

// Writes the script as "reader.py" in the working directory and runs it with
// the arguments; returns what it wrote to standard output and standard error.
inline std::string run_dbfread_script(const std::string& script, const std::string& arguments) {
  std::ofstream("reader.py", std::ios::binary) << script;
  return shell_output("/usr/bin/python3 reader.py " + arguments + " 2>&1");
}

}  // namespace zolm::test
