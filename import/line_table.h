// Reading the current line of the line table `data` (area 1 during the
// passes): its tag and its text, as the passes compare and join them.
#pragma once

#include <string_view>

#include "runtime/names.h"
#include "store/work_areas.h"

namespace zolm {

// The three blanks that mark a continuation line.
inline constexpr std::string_view kContinuationTag = "   ";
// The marker the normaliser leaves at the end of a broken piece.
inline constexpr std::string_view kContinuationMarker = "|||";

// The two fields of the line table in the current area. The texts are the
// record's bytes, valid until the next operation on the table.
class LineTable {
 public:
  explicit LineTable(store::WorkAreas& areas) : areas_(areas) {}

  // `FIELDN`: three characters (blanks on the phantom record, which
  // therefore reads as a continuation line).
  std::string_view tag() { return tag_.text(areas_); }
  // `DATA`: all 210 characters, trailing blanks included.
  std::string_view text() { return text_.text(areas_); }

 private:
  store::WorkAreas& areas_;
  NamedField tag_{"FIELDN"};
  NamedField text_{"DATA"};
};

}  // namespace zolm
