// The statement lines of GENERATE, which makes the empty working tables
// (import/generate.cpp). GENERATE's call frame holds the line of the
// statement it is running; the cancel and Quit traces print it after the
// routine's name ("GENERATE (14) in zolm" while `cr` is made).
#pragma once

namespace zolm::generate_line {

enum GenerateLine : int {
  kLineCreateStructure = 1,
  kLineDataRows = 2,
  kLineCreateData = 3,
  kLineEmptyForPeople = 4,
  kLinePeopleRows = 5,
  kLineCreateAu = 6,
  kLineCreateAf = 7,
  kLineCreateEm = 8,
  kLineEmptyForAddresses = 9,
  kLineAddressRows = 10,
  kLineCreateCs = 11,
  kLineEmptyForCitedReferences = 12,
  kLineCitedReferenceRows = 13,
  kLineCreateCr = 14,
  kLineEmptyForArticles = 15,
  kLineArticleRows = 16,
  kLineCreateCore = 17,
  kLineEmptyForAuthorAddresses = 18,
  kLineAuthorAddressRows = 19,
  kLineCreateCsau = 20,
  kLineEraseTemp = 21,
  kLineReset = 22,
};

}  // namespace zolm::generate_line
