// The cited references: one `cr` row per reference of every article, with
// its text, journal element and DOI part, its journal cut at a run of three
// blanks and its cited author and cited year.
#pragma once

namespace zolm {

struct RunContext;

// After MAIN's full reset and cleared screen: `data` in area 1 walked with `core` in
// area 2 in step, `cr` in area 6 emptied and filled. The cut, the author and
// the year are made on each row as it is appended, from its stored fields,
// as a second pass over `cr` in record order would make them. Ends with every
// table closed (working variables stay).
void write_cited_references(RunContext& ctx);

}  // namespace zolm
