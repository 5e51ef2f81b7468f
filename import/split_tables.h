// The keyword and category tables: the list fields DE, ID and WC of `core`
// split at their semicolons into one row per value in `de`, `id` and `wc`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm {

struct RunContext;

// The values of one list field (its whole width, trailing blanks included),
// in list order; the k-th value takes the position k. A field whose first
// character is not above the blank gives none. At each ";" the value before
// it is cut off and the ";" and the one character after it are dropped;
// values before the last are kept whatever they hold, the rest after the
// last ";" only when its first character is above the blank.
std::vector<std::string> list_values(std::string_view field);

// The three steps in run order: `de` and `id` made as copies of the
// structure of `au`, `wc` from the structure table "temp.dbf" written from
// `au` with its rows 2 and 3 changed; each filled from `core`. Starts with
// every table closed and leaves `wc` open in area 1 and `core` in area 2,
// area 2 current.
void write_split_tables(RunContext& ctx);

}  // namespace zolm
