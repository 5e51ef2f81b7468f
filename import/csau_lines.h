// The statement lines of CSAU, the link of authors to addresses
// (import/csau.cpp). CSAU's call frame holds the line of the statement it is
// running; the cancel and Quit traces print it after the routine's name
// ("CSAU (12) in zolm").
#pragma once

namespace zolm::csau_line {

enum CsauLine : int {
  kLineOpen = 2,
  kLineSelectAf = 3,
  kLineList = 4,
  kLineLoop = 5,
  kLineName = 6,
  kLineSeek = 8,
  kLineWalk = 10,
  kLineLink = 12,
  kLineFallback = 20,
  kLineFallbackSeek = 22,
  kLineFallbackWalk = 23,
  kLineFallbackLink = 25,
  kLineReturn = 32,
};

}  // namespace zolm::csau_line
