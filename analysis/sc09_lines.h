// The statement lines of SC09, the analyses at the end of the run
// (analysis/sc09.cpp), one table for its four steps. SC09's call frame holds
// the line of the statement it is running; the cancel and Quit traces print
// it after the routine's name ("SC09 (166) in zolm" while the year window's
// form waits). Tests of the traces use these names.
#pragma once

namespace zolm::sc09_line {

// The category vector.
namespace category_vector {
enum Line : int {
  kLineSelect = 2,
  kLineTemp = 3,
  kLineEraseBare = 13,
  kLineCreate = 14,
  kLineAppend = 15,
  kLineNames = 19,
  kLineIndex = 23,
  kLineUseWc = 25,
  kLineCount = 28,
  kLineSeek = 30,
  kLineAdd = 32,
  kLineClearOrders = 38,
  kLineEchoFile = 40,
  kLineHeader = 42,
  kLineCounts = 44,
  kLineEmpty = 47,
  kLineEchoOff = 48,
  kLineReset = 50,
};
}  // namespace category_vector

// The batch citation file.
namespace batch_file {
enum Line : int {
  kLineUseAu = 52,
  kLineIndex = 53,
  kLineEchoFile = 54,
  kLineUseCore = 56,
  kLineArticles = 57,
  kLineKey = 58,
  kLineSeek = 60,
  kLineAuthor = 61,
  kLineCommas = 65,
  kLineSource = 67,
  kLineLine = 70,
  kLineNext = 72,
  kLineEchoOff = 74,
  kLineReset = 76,
};
}  // namespace batch_file

// The cited-year spectrum.
namespace year_spectrum {
enum Line : int {
  kLineUseCr = 78,
  kLineIndexCr = 79,
  kLineSelectTemp = 81,
  kLineTemp = 82,
  kLineCreateCounts = 88,
  kLineUseTemp = 89,
  kLineMoreRows = 90,
  kLineCreateMedian = 94,
  kLineUseCounts = 95,
  kLineCount = 97,
  kLineNoYear = 99,
  kLineYear = 102,
  kLineSameYear = 104,
  kLineAppendYear = 108,
  kLineIndexCounts = 113,
  kLineCentury = 114,
  kLineFill = 115,
  kLineAppendFill = 117,
  kLineNextFill = 121,
  kLineCopy = 124,
  kLineCloseAll = 126,
  kLineUseMedian = 128,
  kLineAppendFrom = 129,
  kLineWindow = 131,
  kLineRead = 133,
  kLineSort = 138,
  kLineMedian = 139,
  kLineNextWindow = 144,
};
}  // namespace year_spectrum

// The year window and the quantiles.
namespace year_window {
enum Line : int {
  kLineConsole = 146,
  kLineClear = 147,
  kLineDefaults = 149,
  kLineText = 151,
  kLineInitialPrompt = 162,
  kLineInitialField = 163,
  kLineLastPrompt = 164,
  kLineLastField = 165,
  kLineReadModal = 166,
  kLineGetListEmpty = 167,
  kLineValues = 168,
  kLineBefore = 171,
  kLineAfter = 172,
  kLinePack = 173,
  kLineIndex = 175,
  kLineCount = 177,
  kLineTop = 179,
  kLineQuantiles = 180,
  kLineQuantile = 181,
  kLineNext = 183,
  kLineEndClear = 186,
  kLineReset = 187,
};
}  // namespace year_window

}  // namespace zolm::sc09_line
