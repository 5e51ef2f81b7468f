#include "import/cited_references.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "import/line_table.h"
#include "import/main_lines.h"
#include "import/reference_parts.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "store/area_selection.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

using namespace main_line::cited_references;

constexpr std::string_view kReferences = "CR ";

// `cr` stands in area 6 (the line table and `core` as in every walk).
constexpr int kCrArea = 6;

bool ends_in_marker(std::string_view piece) { return piece.ends_with(kContinuationMarker); }

class CitedReferenceWalk {
 public:
  explicit CitedReferenceWalk(RunContext& ctx) : ctx_(ctx), areas_(ctx.areas), line_table_(ctx.areas), walk_(ctx.areas, line_table_) {}

  void run() {
    line(kLineOpen);
    areas_.select(kLineTableArea);
    areas_.use("data");
    areas_.select(kCoreArea);
    areas_.use("core");
    areas_.select(kCrArea);
    areas_.use("cr");
    line(kLineEmpty);
    store::evaluate(areas_, "MAIN", [&] { store::mark_deleted(areas_); });
    store::pack(areas_);

    line(kLineFirstArticle);
    walk_.start(FirstArticle::kTagIsPTBlank);

    while (!areas_.eof()) {
      ctx_.keyboard.check();
      line(kLineWalk);
      const std::string_view tag = line_tag();
      if (tag == kArticleStartTag) {
        line(kLineNextArticle);
        walk_.next_article();
      } else if (tag == kReferences) {
        write_reference();
        while (!areas_.eof() && line_tag() == kContinuationTag) {
          ctx_.keyboard.check();
          write_reference();
        }
      } else {
        areas_.skip(1);
      }
    }
  }

 private:
  void line(int n) { ctx_.frames.line(n); }

  // The current line's tag, and its text without trailing blanks (area 1).
  std::string_view line_tag() { return line_table_.tag(); }
  std::string line_text() { return std::string(trim_right(line_table_.text())); }

  // The current line as one more piece of the reference, and the line after
  // it made current. Nothing at the end of `data`, and never an article
  // start line: that line stays current and starts its article.
  std::optional<std::string> take_line() {
    if (areas_.eof() || line_tag() == kArticleStartTag) return std::nullopt;
    std::string piece = line_text();
    areas_.skip(1);
    return piece;
  }

  // Parses the reference that starts on the current line and appends its
  // row; the line after the last line it used becomes current.
  void write_reference() {
    line(kLineReference);
    std::string reference = line_text();
    areas_.skip(1);

    // A line broken by the normaliser: its further pieces are joined, as
    // long as the piece just joined ended in the marker, and the markers
    // removed.
    line(kLineJoin);
    if (contains(reference, kContinuationMarker)) {
      while (std::optional<std::string> piece = take_line()) {
        reference += *piece;
        if (!ends_in_marker(*piece)) break;
      }
      reference = without_markers(reference);
    }

    line(kLineDoi);
    if (ends_in_doi_label(reference)) {
      if (std::optional<std::string> value = take_line()) {
        reference += ' ';
        reference += trim_left(*value);
      }
    }
    const DoiSplit parts = split_doi(reference);

    line(kLineJournal);
    const std::string journal = journal_element(parts.text);

    line(kLineAppend);
    store::AreaSelection cr(areas_, kCrArea);
    store::append_blank(areas_);
    // First characters only, never part of a UTF-8 character.
    cr_.write(areas_, Value::of_text(std::string(cut_to_width(parts.text, 90))));
    journal_.write(areas_, Value::of_text(std::string(cut_to_width(journal, 40))));
    row_key_.write(areas_, Value::of_text(walk_.key()));
    doi_.write(areas_, Value::of_text(std::string(cut_to_width(parts.doi, 90))));
    add_cited_author_and_year();
  }

  // The journal cut at an inner run of three blanks, and the cited author
  // and year, taken from the fields of the row just written (area 6), as
  // stored: the 40 characters of `JOURNALCR`, the 90 kept of `CR`. They are
  // done while the row is still the one being appended, so `cr` is written
  // once.
  void add_cited_author_and_year() {
    line(kLineJournalCut);
    const std::string_view journal = journal_.text(areas_);
    if (contains(journal, "   ")) {
      journal_.write(areas_, Value::of_text(std::string(journal_before_blank_run(journal))));
    }
    line(kLineAuthorYear);
    const CitedAuthorYear parts = cited_author_and_year(cr_.text(areas_));
    if (parts.has_comma) {
      author_.write(areas_, Value::of_text(parts.author));
      if (parts.year.as_double() > 0) year_.write(areas_, parts.year);
    }
  }

  RunContext& ctx_;
  store::WorkAreas& areas_;
  LineTable line_table_;
  ArticleWalk walk_;  // its key is VNR, the key of the article being walked
  NamedField cr_{"CR"};
  NamedField journal_{"JOURNALCR"};
  NamedField row_key_{"NR"};
  NamedField doi_{"DOI"};
  NamedField author_{"RAU"};
  NamedField year_{"RPY"};
};

}  // namespace

void write_cited_references(RunContext& ctx) {
  CitedReferenceWalk(ctx).run();
  ctx.frames.line(kLineClose);
  ctx.areas.close_all();
}

}  // namespace zolm
