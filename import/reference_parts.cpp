#include "import/reference_parts.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/text.h"

namespace zolm {

namespace {

constexpr std::string_view kDoiLabel = ", DOI";

bool positive(std::string_view text) { return text_to_number(text).as_double() > 0; }

// The text from a 0-based place on; empty from a place past its end.
std::string_view from(std::string_view text, std::size_t at) {
  return at < text.size() ? text.substr(at) : std::string_view();
}

// The text up to (not including) its first comma, or all of it.
std::string_view before_comma(std::string_view text) { return text.substr(0, text.find(',')); }

}  // namespace

bool ends_in_doi_label(std::string_view text) { return text.ends_with(kDoiLabel); }

std::size_t doi_label_position(std::string_view text) {
  for (std::size_t at = text.find(kDoiLabel); at != std::string_view::npos; at = text.find(kDoiLabel, at + 1)) {
    const std::size_t after = at + kDoiLabel.size();
    // A title word such as "DOING" begins like the label but does not split.
    if (after == text.size() || text[after] == ' ' || text[after] == '[') return at;
  }
  return std::string_view::npos;
}

DoiSplit split_doi(std::string_view text) {
  const std::size_t at = doi_label_position(text);
  if (at == std::string_view::npos) return {text, std::string_view()};
  return {text.substr(0, at), text.substr(at + 2)};
}

std::string_view journal_element(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::string_view();
  // The rest after the first comma and the character after it (normally a blank).
  const std::string_view rest = from(text, comma + 2);
  const std::size_t next = rest.find(',');
  const bool year_first = text.starts_with("19") || text.starts_with("20");
  const std::string_view year_element = year_first ? rest.substr(0, next) : std::string_view();

  std::string_view journal;
  if (next != std::string_view::npos) journal = before_comma(from(rest, next + 2));
  if (text_greater(year_element, " ")) journal = year_element;
  journal = trim_right(journal);

  // The last four characters (all of a shorter journal).
  if (positive(journal.substr(journal.size() - std::min<std::size_t>(journal.size(), 4)))) {
    if (positive(journal)) return "PATENT";
    journal = trim_right(journal.size() > 4 ? journal.substr(0, journal.size() - 4) : std::string_view());
  }
  return journal;
}

std::string_view journal_before_blank_run(std::string_view journal) {
  return journal.substr(0, journal.find("   "));
}

CitedAuthorYear cited_author_and_year(std::string_view text) {
  CitedAuthorYear parts;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return parts;
  parts.has_comma = true;
  parts.author = text.substr(0, comma);
  // The four characters after the comma and the character after it, the
  // field's blanks standing in for those past the end of the text.
  char year[4] = {' ', ' ', ' ', ' '};
  const std::string_view digits = text.substr(std::min(comma + 2, text.size())).substr(0, 4);
  std::copy(digits.begin(), digits.end(), year);
  parts.year = text_to_number(std::string_view(year, 4));
  return parts;
}

}  // namespace zolm
