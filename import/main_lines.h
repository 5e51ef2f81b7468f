// The statement lines of MAIN, the run's start routine (run/main_routine.cpp).
// A routine's call frame holds the line of the statement it is running; the
// cancel and Quit traces print it after the routine's name ("MAIN (37) in
// zolm" while the retry prompt for "data.txt" waits). The import steps that
// MAIN runs in its own frame (the cited references, the split tables, the
// abstracts file) set MAIN's lines too, so the table stands here, where both
// run/ and import/ include it. Tests of the traces use these names.
#pragma once

namespace zolm::main_line {

// The help page, the check for "data.txt", the normaliser, GENERATE, the
// line import, the passes and the end of the run.
enum MainLine : int {
  kLineReset = 3,
  kLineClear = 4,
  kLineHelpPage = 5,
  kLineKeyWait = 28,
  kLineCheck = 30,
  kLineSetV1 = 31,
  kLineClearPrompt = 32,
  kLineMessage = 34,
  kLineRetry = 35,
  kLineField = 36,
  kLineReadModal = 37,
  kLineGetListEmpty = 38,
  kLineAnswer = 39,
  kLineResetOnNo = 40,
  kLineRecheck = 43,
  kLineNormalise = 46,
  kLineGenerate = 50,
  kLineProcessing = 51,
  kLineLineImport = 53,
  kLineLineImportReset = 62,
  kLinePass1 = 64,
  kLinePass1Release = 100,
  kLinePass2Reset = 102,
  kLinePass2Clear = 103,
  kLinePass2Message = 104,
  kLinePass2 = 106,
  kLinePass2EndReset = 160,
  kLinePass3Reset = 162,
  kLinePass3Clear = 163,
  kLinePass3 = 165,
  kLinePass3Release = 260,
  kLineEndReset = 660,
  kLineAnalyses = 661,
};

// The cited references.
namespace cited_references {
enum CitedReferenceLine : int {
  kLineReset = 420,
  kLineClear = 421,
  kLineOpen = 423,
  kLineEmpty = 426,
  kLineFirstArticle = 428,
  kLineWalk = 432,
  kLineNextArticle = 434,
  kLineReference = 441,
  kLineJoin = 444,
  kLineDoi = 452,
  kLineJournal = 460,
  kLineAppend = 478,
  kLineJournalCut = 494,
  kLineAuthorYear = 497,
  kLineClose = 503,
};
}  // namespace cited_references

// The keyword, keyword-plus and category tables.
namespace split_tables {
enum SplitLine : int {
  kLineKeywordsTable = 510,
  kLineKeywordsPlusTable = 540,
  kLineCategoriesTable = 570,
  kLineCategoriesRename = 576,
  kLineCategoriesCreate = 580,
  // Within each step's loop, counted from the line that makes its table.
  kLineOpenCore = 4,
  kLineRecord = 6,
  kLineRow = 12,
  kLineNext = 26,
};
}  // namespace split_tables

// The abstracts file.
namespace abstracts_file {
enum AbstractsLine : int {
  kLineClose = 610,
  kLineOpenCore = 611,
  kLineErase = 613,
  kLinePrintOn = 614,
  kLineRecord = 617,
  kLineLine = 619,
  kLinePrintOff = 623,
  kLineOpenCopy = 626,
  kLineBlock = 631,
  kLineWrite = 634,
  kLineCloseCopy = 650,
};
}  // namespace abstracts_file

}  // namespace zolm::main_line
