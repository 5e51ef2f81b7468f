// The cited references: one `cr` row per reference of every article, with
// its text, journal element and DOI part, then a second pass over `cr` that
// cuts the journal at a run of three blanks and adds the cited author and
// the cited year.
#pragma once

namespace zolm {

struct RunContext;

// Full reset and a cleared screen; `data` in area 1 walked with `core` in
// area 2 in step, `cr` in area 6 emptied and filled; then the second pass
// over `cr`. Ends with every table closed (working variables stay).
void write_cited_references(RunContext& ctx);

}  // namespace zolm
