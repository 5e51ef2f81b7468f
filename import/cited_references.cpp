#include "import/cited_references.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "import/line_table.h"
#include "import/main_lines.h"
#include "import/reference_parts.h"
#include "import/row_bytes.h"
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
    for (RowField* field : fields()) field->find(areas_.current().table());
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

  std::array<RowField*, 6> fields() { return {&cr_, &journal_, &row_key_, &doi_, &author_, &year_}; }

  // The current line's tag, and its text without trailing blanks (area 1):
  // the record's bytes, valid until the next operation on the table.
  std::string_view line_tag() { return line_table_.tag(); }
  std::string_view line_text() { return trim_right(line_table_.text()); }

  // The current line's text as one more piece of the reference: nothing at
  // the end of `data`, and never an article start line (that line stays
  // current and starts its article). The caller moves on past the line.
  std::optional<std::string_view> next_piece() {
    if (areas_.eof() || line_tag() == kArticleStartTag) return std::nullopt;
    return line_text();
  }

  // Parses the reference that starts on the current line and appends its
  // row; the line after the last line it used becomes current.
  void write_reference() {
    line(kLineReference);
    reference_.assign(line_text());
    areas_.skip(1);

    // A line broken by the normaliser: its further pieces are joined, as
    // long as the piece just joined ended in the marker, and the markers
    // removed.
    line(kLineJoin);
    if (contains(reference_, kContinuationMarker)) {
      while (const std::optional<std::string_view> piece = next_piece()) {
        reference_ += *piece;
        const bool more = ends_in_marker(*piece);
        areas_.skip(1);
        if (!more) break;
      }
      reference_ = without_markers(reference_);
    }

    line(kLineDoi);
    if (ends_in_doi_label(reference_)) {
      if (const std::optional<std::string_view> value = next_piece()) {
        reference_ += ' ';
        reference_ += trim_left(*value);
        areas_.skip(1);
      }
    }
    const DoiSplit parts = split_doi(reference_);

    line(kLineJournal);
    const std::string_view journal = journal_element(parts.text);

    line(kLineAppend);
    store::AreaSelection cr(areas_, kCrArea);
    char* const row = start_row(areas_, scratch_);
    // First characters only, never part of a UTF-8 character.
    const std::string_view cr_text = cut_to_width(parts.text, 90);
    cr_.put_text(row, cr_text);
    row_key_.put_text(row, walk_.key());
    doi_.put_text(row, cut_to_width(parts.doi, 90));
    add_journal_author_and_year(row, cut_to_width(journal, 40), cr_text);
    finish_row(areas_, fields());
  }

  // The journal cut at an inner run of three blanks, and the cited author
  // and year, as the fields of the row being appended (area 6) hold them:
  // the 40 characters of `JOURNALCR`, the 90 kept of `CR`. Both fields are
  // at least as wide as these texts, so each is stored whole with blanks
  // after it: a run of three blanks that reaches into those blanks cuts
  // nothing, and the year's four characters past the end of the text are
  // blanks. Taken from the texts, the row is written once and nothing is
  // read back.
  void add_journal_author_and_year(char* row, std::string_view journal, std::string_view cr_text) {
    line(kLineJournalCut);
    journal_.put_text(row, journal_before_blank_run(journal));
    line(kLineAuthorYear);
    const CitedAuthorYear parts = cited_author_and_year(cr_text);
    if (parts.has_comma) {
      author_.put_text(row, parts.author);
      if (parts.year.as_double() > 0) year_.put(row, parts.year);
    }
  }

  RunContext& ctx_;
  store::WorkAreas& areas_;
  LineTable line_table_;
  ArticleWalk walk_;  // its key is VNR, the key of the article being walked
  RowField cr_{"CR"};
  RowField journal_{"JOURNALCR"};
  RowField row_key_{"NR"};
  RowField doi_{"DOI"};
  RowField author_{"RAU"};
  RowField year_{"RPY"};
  std::string reference_;  // the reference being parsed, its buffer kept
  std::string scratch_;    // a row no record holds (see start_row)
};

}  // namespace

void write_cited_references(RunContext& ctx) {
  CitedReferenceWalk(ctx).run();
  ctx.frames.line(kLineClose);
  ctx.areas.close_all();
}

}  // namespace zolm
