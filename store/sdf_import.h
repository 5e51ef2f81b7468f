// The fixed-width text import: one appended record per CR LF line of a text
// file, the line's columns laid over the fields in field order.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "store/work_areas.h"

namespace zolm::store {

// __DBSDF (import): appends to the table of the current area. ".txt" is added
// to a name without extension. A file that cannot be opened raises SDF/1001
// "Open error" with Quit, Retry and Default; after Default nothing is
// appended. The last appended record stays current and uncommitted.
//
// A shaper, when given, sees the bytes made of each line (deletion flag
// included, record length bytes) and may change them in place before they
// are appended, so that a caller who rearranges every line's fields writes
// each record once.
using RecordShaper = std::function<void(std::span<char> record)>;
void import_sdf(WorkAreas& areas, const std::string& name, const RecordShaper& shape = {});

}  // namespace zolm::store
