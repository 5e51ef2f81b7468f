// The year-window screen as an 80 x 25 screen shows it while the form waits,
// written out here row by row (independently of the program's own text), for
// the tests that check it on the memory console and on a real terminal.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zolm::test {

// The 25 rows, unpadded, with the texts the two fields show.
inline std::vector<std::string> year_window_rows(const std::string& first_year, const std::string& last_year) {
  std::vector<std::string> rows(25);
  rows[2] = "The user can specify a window with an initial year (e.g., 1900) ";
  rows[3] = "and a last year to be used in the analysis if so wished. ";
  rows[4] = "Otherwise, the program uses all years within the file. ";
  rows[6] = "Default values are 0000 for the initial year and the current year,";
  rows[7] = "but one can change this here:";
  rows[9] = "The initial year and last year themselves will be included.";
  rows[15] = " Initial year?  " + first_year;
  rows[16] = " Last year?     " + last_year;
  return rows;
}

// The cells of the two input fields (row, column), shown black on light grey.
inline std::vector<std::pair<int, int>> year_window_field_cells() {
  std::vector<std::pair<int, int>> cells;
  for (int row : {15, 16}) {
    for (int col = 16; col < 20; ++col) cells.emplace_back(row, col);
  }
  return cells;
}

}  // namespace zolm::test
