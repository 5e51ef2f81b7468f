// The schemas of the working tables that GENERATE and the analyses create,
// as the rows of the structure table that describe them: name and type letter
// in lower case, the width in FIELD_LEN (0 for the memo row), FIELD_DEC only
// where a numeric field has decimals.
#pragma once

#include <string_view>
#include <vector>

#include "store/work_areas.h"

namespace zolm::store {

struct StructureRow {
  std::string_view name;  // "nr"
  std::string_view type;  // "c", "n", "m"
  int length = 0;         // FIELD_LEN; 0 leaves it blank
  int decimals = 0;       // FIELD_DEC; 0 leaves it blank
};

// Appends one row per field to the structure table open in the current area.
void append_structure_rows(WorkAreas& areas, const std::vector<StructureRow>& rows);

// data: DATA C(210), FIELDN C(3).
const std::vector<StructureRow>& data_rows();
// au, af and em: NR C(8), AU C(80), AUNR N(4,0).
const std::vector<StructureRow>& people_rows();
// cs: NR C(8), CSNR N(6,0), CS C(254), COUNTRY C(80).
const std::vector<StructureRow>& address_rows();
// cr: NR, CR, RAU, RPY N(5,0), JOURNALCR, DOI.
const std::vector<StructureRow>& cited_reference_rows();
// core: the 27 fields of the article table, AB the only memo field.
const std::vector<StructureRow>& article_rows();
// csau: NR C(8), AFNR N(6,0), CSNR N(6,0).
const std::vector<StructureRow>& author_address_rows();

// wc10: SC C(60), NUMBER N(6,0).
const std::vector<StructureRow>& category_rows();
// zolm2 (and so zolm): RPY N(5,0), ZOLM N(9,0).
const std::vector<StructureRow>& year_count_rows();
// The two rows that make median of the rows above: MEDIAN N(9,0), QUANTILE N(7,2).
const std::vector<StructureRow>& median_extra_rows();

}  // namespace zolm::store
