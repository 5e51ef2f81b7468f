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

// The two fields of the line table, found by name once when a pass has
// opened it, then read by number: a pass reads them for every line.
class LineTable {
 public:
  // The current area holds the line table just opened.
  explicit LineTable(store::WorkAreas& areas);

  // `FIELDN` of the current area's current record: three characters (blanks
  // on the phantom record, which therefore reads as a continuation line).
  std::string tag() { return read(tag_field_, "FIELDN"); }
  // `DATA`: all 210 characters, trailing blanks included.
  std::string text() { return read(text_field_, "DATA"); }

 private:
  // A field the table did not have is read by name, which reports it.
  std::string read(int field, std::string_view name);

  store::WorkAreas& areas_;
  int tag_field_;
  int text_field_;
};

}  // namespace zolm
