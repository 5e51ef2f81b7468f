/*
 * Removes continuation markers from text, and walks the line table one article at a time beside
 * `core`, taking each article's key from `core`'s current record.
 */
#include "import/line_table.h"

#include "store/area_selection.h"
#include "store/table_ops.h"

namespace zolm {

std::string without_markers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t marker = text.find(kContinuationMarker, at);
    out.append(text.substr(at, marker == std::string_view::npos ? std::string_view::npos : marker - at));
    if (marker == std::string_view::npos) return out;
    at = marker + kContinuationMarker.size();
  }
}

void find_first_article(store::WorkAreas& areas, LineTable& line, FirstArticle first) {
  if (first == FirstArticle::kTagHoldsPT) {
    store::locate(areas, "MAIN", [&] { return line.tag().find("PT") != std::string_view::npos; });
  } else {
    store::locate(areas, "MAIN", [&] { return line.tag() == kArticleStartTag; });
  }
}

void ArticleWalk::take_key() {
  // `NR` is read with `core` selected, and the selection ends with the block, so the skip that
  // follows moves the line table.
  store::AreaSelection core(areas_, kCoreArea);
  key_ = nr_.text(areas_);
}

void ArticleWalk::start(FirstArticle first) {
  areas_.select(kLineTableArea);
  find_first_article(areas_, line_, first);
  take_key();
  areas_.skip(1);
}

void ArticleWalk::next_article() {
  {
    // `core` advances in its own area first, so that the key taken next is the next article's key.
    store::AreaSelection core(areas_, kCoreArea);
    areas_.skip(1);
  }
  take_key();
  areas_.skip(1);
}

}  // namespace zolm
