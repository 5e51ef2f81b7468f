// Reading the current line of the line table `data` (area 1 during the
// passes): its tag and its text, as the passes compare and join them.
#pragma once

#include <string>
#include <string_view>

#include "store/work_areas.h"

namespace zolm {

// The three blanks that mark a continuation line.
inline constexpr std::string_view kContinuationTag = "   ";
// The marker the normaliser leaves at the end of a broken piece.
inline constexpr std::string_view kContinuationMarker = "|||";

// `FIELDN` of the current record: three characters (blanks on the phantom
// record, which therefore reads as a continuation line).
std::string line_tag(store::WorkAreas& areas);
// `DATA` of the current record: all 210 characters, trailing blanks included.
std::string line_text(store::WorkAreas& areas);

}  // namespace zolm
