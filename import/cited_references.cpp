#include "import/cited_references.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "import/field_read.h"
#include "import/reference_parts.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// Statement lines of MAIN in this step, shown by the cancel and Quit traces.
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
  kLineSecondPass = 490,
  kLineJournalCut = 494,
  kLineAuthorYear = 497,
  kLineClose = 503,
};

constexpr std::string_view kArticleStart = "PT ";
constexpr std::string_view kReferences = "CR ";
constexpr std::string_view kContinuation = "   ";

std::string tag_of_line(store::WorkAreas& areas) { return read_named_field(areas, "FIELDN").text; }

std::string text_of_line(store::WorkAreas& areas) {
  return std::string(trim_right(read_named_field(areas, "DATA").text));
}

bool ends_in_marker(std::string_view piece) { return piece.ends_with(kContinuationMarker); }

class CitedReferenceWalk {
 public:
  explicit CitedReferenceWalk(RunContext& ctx) : ctx_(ctx), areas_(ctx.areas) {}

  void run() {
    line(kLineOpen);
    areas_.select(1);
    areas_.use("data");
    areas_.select(2);
    areas_.use("core");
    areas_.select(6);
    areas_.use("cr");
    line(kLineEmpty);
    store::evaluate(areas_, "MAIN", [&] { store::mark_deleted(areas_); });
    store::pack(areas_);

    line(kLineFirstArticle);
    areas_.select(1);
    store::locate(areas_, "MAIN", [&] { return tag_of_line(areas_) == kArticleStart; });
    areas_.select(2);
    key_ = read_named_field(areas_, "NR").text;
    areas_.select(1);
    areas_.skip(1);

    while (!areas_.eof()) {
      ctx_.keyboard.check();
      line(kLineWalk);
      const std::string tag = tag_of_line(areas_);
      if (tag == kArticleStart) {
        line(kLineNextArticle);
        areas_.select(2);
        areas_.skip(1);
        key_ = read_named_field(areas_, "NR").text;
        areas_.select(1);
        areas_.skip(1);
      } else if (tag == kReferences) {
        write_reference();
        while (!areas_.eof() && tag_of_line(areas_) == kContinuation) {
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

  // The current line as one more piece of the reference, and the line after
  // it made current. Nothing at the end of `data`, and never an article
  // start line: that line stays current and starts its article.
  std::optional<std::string> take_line() {
    if (areas_.eof() || tag_of_line(areas_) == kArticleStart) return std::nullopt;
    std::string text = text_of_line(areas_);
    areas_.skip(1);
    return text;
  }

  // Parses the reference that starts on the current line and appends its
  // row; the line after the last line it used becomes current.
  void write_reference() {
    line(kLineReference);
    std::string text = text_of_line(areas_);
    areas_.skip(1);

    // A line broken by the normaliser: its further pieces are joined, as
    // long as the piece just joined ended in the marker, and the markers
    // removed.
    line(kLineJoin);
    if (contains(text, kContinuationMarker)) {
      while (std::optional<std::string> piece = take_line()) {
        text += *piece;
        if (!ends_in_marker(*piece)) break;
      }
      text = without_markers(text);
    }

    line(kLineDoi);
    DoiSplit parts{text, std::string()};
    if (contains(text, ", DOI")) {
      if (ends_in_doi_label(text)) {
        if (std::optional<std::string> value = take_line()) {
          text += ' ';
          text += trim_left(*value);
        }
      }
      parts = split_doi(text);
    }

    line(kLineJournal);
    const std::string journal = journal_element(parts.text);

    line(kLineAppend);
    areas_.select(6);
    store::append_blank(areas_);
    store::write_field(areas_, "CR", Value::of_text(std::string(substring(parts.text, 1, 90))));
    store::write_field(areas_, "JOURNALCR", Value::of_text(std::string(substring(journal, 1, 40))));
    store::write_field(areas_, "NR", Value::of_text(key_));
    store::write_field(areas_, "DOI", Value::of_text(std::string(substring(parts.doi, 1, 90))));
    areas_.select(1);
  }

  RunContext& ctx_;
  store::WorkAreas& areas_;
  std::string key_;  // VNR: the key of the article being walked
};

// The second pass over `cr`, in record order.
void add_cited_authors_and_years(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  ctx.frames.line(kLineSecondPass);
  areas.close_all();
  areas.use("cr");
  areas.go_top();
  while (!areas.eof()) {
    ctx.keyboard.check();
    ctx.frames.line(kLineJournalCut);
    const std::string journal = read_named_field(areas, "JOURNALCR").text;
    if (contains(journal, "   ")) {
      store::write_field(areas, "JOURNALCR", Value::of_text(std::string(journal_before_blank_run(journal))));
    }
    ctx.frames.line(kLineAuthorYear);
    const CitedAuthorYear parts = cited_author_and_year(read_named_field(areas, "CR").text);
    if (parts.has_comma) {
      store::write_field(areas, "RAU", Value::of_text(parts.author));
      if (parts.year.as_double() > 0) store::write_field(areas, "RPY", parts.year);
    }
    areas.skip(1);
  }
  ctx.frames.line(kLineClose);
  areas.close_all();
}

}  // namespace

void write_cited_references(RunContext& ctx) {
  ctx.frames.line(kLineReset);
  full_reset(ctx);
  ctx.frames.line(kLineClear);
  ctx.screen.clear();
  CitedReferenceWalk(ctx).run();
  add_cited_authors_and_years(ctx);
}

}  // namespace zolm
