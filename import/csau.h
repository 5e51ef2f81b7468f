// CSAU: links one address of an article to the article's authors that its
// bracketed author list names, one `csau` row per matched full-name row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/article_rows.h"
#include "store/work_areas.h"

namespace zolm {

// Where pass 3's tables stand while it reads the addresses (the line table
// and `core` as in every walk); CSAU relies on the first three.
enum AddressArea : int { kCsauArea = 3, kAfArea = 8, kAuArea = 9, kCsArea = 5 };

// The caller's working variables that CSAU reads: the address's text before
// its first "]" (normally "[" and the names; consumed), the article key and
// the number the address's `cs` row gets.
struct CsauVariables {
  std::string vcsau;   // VCSAU
  std::string vnr;     // VNR
  std::int64_t n = 0;  // N
};

// The upper-cased names of one article's rows of `au`, each with its record
// number, sorted as the order au9 sorts them (by the name's bytes, then by
// record number).
struct ArticleNames {
  struct Row {
    std::string key;  // upper(AU), all its characters
    std::uint32_t record = 0;
  };
  std::string nr;  // the article key, without trailing blanks
  bool read = false;
  bool usable = false;  // the rows stand in `au` as one run of records
  std::vector<Row> rows;
};

// The full names of one article's rows of `af` without trailing blanks, each
// with its record number, in record order.
struct ArticleFullNames {
  struct Row {
    std::string name;
    std::uint32_t record = 0;
  };
  std::string nr;  // the article key, without trailing blanks
  bool read = false;
  std::vector<Row> rows;
};

// What pass 3 keeps from one run of CSAU to the next while `af`, `au` and
// their orders stay as it built them: where each article's rows stand in `af`
// (and whether a full name holds a byte below the blank) and in `au`, and the
// names of the articles whose lookups in `af` and in `au` came last.
struct CsauState {
  ArticleRows af_rows{"AU"};
  ArticleRows au_rows;
  ArticleFullNames af_names;
  ArticleNames au_names;
};

// Relies on the areas as pass 3 leaves them: `csau` in kCsauArea, `af` in
// kAfArea under the order au8 (key "au"), `au` in kAuArea under the order
// au9 (key "upper(au)"). Each name of the list is sought in `af`; the rows of the
// current article that carry exactly that name are linked. A name that `af`
// does not hold is looked up by its surname and first two letters of the
// given name in `au`, where the first row of the current article whose
// upper-cased name begins with that key is linked. Returns with the
// caller's area selected.
//
// With a state a name that the current article's own rows of `af` carry is
// linked from those rows (when no full name holds a byte below the blank,
// the seek of the name lands on its first row in the order, and the walk
// from there links exactly the article's rows of the name), the walk over
// the rows of any other name starts at the current article's first row of
// that name and ends after its last, instead of passing the rows of every
// article that carries the name, and the lookup in
// `au` goes straight to the article's first row (in the order au9) that
// begins with the key, among the article's own rows, instead of walking the
// rows of every article with the key before it; the links are the same.
void CSAU(store::WorkAreas& areas, CsauVariables& v, CsauState* state = nullptr);

}  // namespace zolm
