// Pass 3: the addresses of the "C1 " and "RP " tags in the address table
// `cs`, with the author-address links of `csau` made on the way (CSAU), then
// the country of every address and the removal of reprint addresses that
// repeat one of their article's addresses.
#pragma once

#include "store/work_areas.h"

namespace zolm {

// The whole step: read_addresses, derive_countries, drop_repeated_reprints.
// Ends with every table closed (area 1 current); the caller releases the
// working variables.
void build_addresses(store::WorkAreas& areas);

// Opens `data` (1), `core` (2), `cs` (5, emptied), `csau` (3, emptied) and
// the name orders; walks `data` from the first "PT " line keeping `core` in
// step and appends one `cs` row per address of a "C1 " tag (numbered 1, 2,
// ... within the tag) and one per reprint address (999).
void read_addresses(store::WorkAreas& areas);

// Opens `af` in area 8 under the new order au8 (key "au") and `au` in area 9
// under the new order au9 (key "upper(au)"), where CSAU looks names up.
void open_name_orders(store::WorkAreas& areas);

// In area 5 (`cs`): `COUNTRY` from the last element of `CS`, one final "."
// removed from both, and the two rules that make a country "USA".
void derive_countries(store::WorkAreas& areas);

// In area 5: the order `nr`; a reprint row goes when an earlier address of
// its article has its element before the last comma inside the reprint text
// and the same country; then the pack and close all.
void drop_repeated_reprints(store::WorkAreas& areas);

}  // namespace zolm
