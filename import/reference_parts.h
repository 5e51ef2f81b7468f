// The parts of one cited reference's text: the DOI split, the journal
// element, and what the row takes from the texts as its fields store them
// (the journal cut at a run of three blanks, the cited author and the cited
// year).
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace zolm {

// The DOI label is ", DOI" followed by a blank, "[" or the end of the text;
// ", DOI" followed by anything else (", DOING ...") is part of the text.

// A reference text that ends in ", DOI" takes the next line as its DOI value.
bool ends_in_doi_label(std::string_view text);

// Where the first DOI label of the text begins (its comma); npos without one.
std::size_t doi_label_position(std::string_view text);

// The parts are views into the text.
struct DoiSplit {
  std::string_view text;  // before the first DOI label (without the comma)
  std::string_view doi;   // from the letters DOI of that label on; empty without one
};
DoiSplit split_doi(std::string_view text);

// The journal element of a reference text without its DOI part: the third
// element, or the second for a reference that begins with "19" or "20";
// without trailing blanks; a trailing number (the value of the last four
// characters above 0) is removed, and an element that is a number as a whole
// becomes "PATENT". Blank when the text holds no comma. A view into the text
// (or the constant "PATENT").
std::string_view journal_element(std::string_view text);

// The journal as its field keeps it (40 characters) before its first run of
// three blanks; all of it when it holds no such run.
std::string_view journal_before_blank_run(std::string_view journal);

// Taken from the text a field stores with blanks after it (at least four):
// the author is a view into the text.
struct CitedAuthorYear {
  bool has_comma = false;  // without a comma neither is written
  std::string_view author; // the text before its first comma
  Value year;              // the value of the four characters two after that comma
};
CitedAuthorYear cited_author_and_year(std::string_view text);

}  // namespace zolm
