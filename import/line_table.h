// The line table `data` and the words every step that reads it shares: its
// tags, the continuation marker, the removal of markers and the walk from
// one article to the next beside `core`. Pass 1, pass 2, pass 3 and the
// cited references all read the line table through here.
#pragma once

#include <string>
#include <string_view>

#include "runtime/names.h"
#include "store/work_areas.h"

namespace zolm {

// While a step reads the line table, `data` stands in area 1 and `core`, one
// record per article in the order of the articles, in area 2.
inline constexpr int kLineTableArea = 1;
inline constexpr int kCoreArea = 2;

// The tag of the line that starts an article.
inline constexpr std::string_view kArticleStartTag = "PT ";
// The three blanks that mark a continuation line.
inline constexpr std::string_view kContinuationTag = "   ";
// The marker the normaliser leaves at the end of a broken piece.
inline constexpr std::string_view kContinuationMarker = "|||";

// The text with every continuation marker removed. The search goes on after
// each marker, so the pieces left on either side never make a new one.
std::string without_markers(std::string_view text);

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

// Which line starts the first article. Both find the same line in an export
// whose tags are two letters and a blank; on a stray tag such as "xPT" they
// differ, and each step keeps its own so such an export reads as it always
// has (pass 1 and pass 2 must agree, since pass 2 follows the rows pass 1
// made).
enum class FirstArticle {
  kTagHoldsPT,    // the first tag holding "PT" anywhere: passes 1 and 2
  kTagIsPTBlank,  // the first tag "PT ": pass 3 and the cited references
};

// In the line table's area: goes to the first article's start line (a
// LOCATE of the routine "MAIN"; the end of the table without one).
void find_first_article(store::WorkAreas& areas, LineTable& line, FirstArticle first);

// The walk over the articles of the line table beside `core`: the key of the
// article being read is `NR` of `core`'s current record, and `core` moves on
// one record at each article start line. Every call returns with the line
// table's area selected.
class ArticleWalk {
 public:
  ArticleWalk(store::WorkAreas& areas, LineTable& line) : areas_(areas), line_(line) {}

  // Finds the first article, takes its key from `core`'s current record and
  // makes the line after its start line current.
  void start(FirstArticle first);
  // On an article start line: `core` moves to its next record, whose key is
  // taken, and the line after the start line becomes current.
  void next_article();
  // The key (`NR`, as stored) of the article being read.
  const std::string& key() const { return key_; }

 private:
  void take_key();

  store::WorkAreas& areas_;
  LineTable& line_;
  NamedField nr_{"NR"};
  std::string key_;
};

}  // namespace zolm
