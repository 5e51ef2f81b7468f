// The help page as an 80 x 25 screen shows it, written out here row by row
// (independently of the program's own text), for the tests that check it on
// the memory console and on a real terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zolm::test {

// The text filled with blanks to the screen's width.
inline std::string padded(const std::string& s, std::size_t width = 80) {
  return s + std::string(width - s.size(), ' ');
}

// The 25 rows of the help page, unpadded; the last one is the key prompt
// followed by the key it echoed (none while it waits).
inline std::vector<std::string> help_page_rows(const std::string& echoed_key = "") {
  return {
      "",
      "",
      "The data are from ISI's Web-of-Science in the format \"Save to File\".",
      "The program assumes a file with this input and the name \"data.txt\".",
      "Note that the default file name of WoS is \"savedrecs.txt\", etc.",
      "Please, rename the file(s) into a single file \"data.txt\".",
      "",
      "The output is the organization of all information in files which allow for ",
      "relational database management (e.g., MS Access) or separate analysis as ",
      "spreadsheets. These files are in the dBASE-format.",
      "",
      "Specifically, this routine generates ZOLM.DBF if the cited references ",
      "are also downloaded. When opened in Excel, ZOLM.DBF can be used for ",
      "\"Quorvex\" by drawing a scatterplot. ",
      "",
      "In Excel:",
      "   1. File > Open > ... ;",
      "   2. Ctrl-A;",
      "   3. Insert > Scatter > Scatter with Smooth Lines; (Turn markers off); ",
      "   4. Adjust the x-axis to an appropriate time scale. ",
      "",
      "Without sufficient diskspace an error is generated and the routine stops.",
      "The routine overwrites files from previous runs. Save them elsewhere!",
      "",
      "Any key >" + echoed_key,
  };
}

}  // namespace zolm::test
