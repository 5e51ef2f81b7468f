/*
 * Writes "batch.txt", one line per `core` record: its source (or journal), year, volume, first
 * page, first author and article key, each followed by "|". `au` is opened in area 2 and indexed
 * on "nr" first, so that each article's authors can be found by seeking its key. The walk then
 * runs over `core` in area 1. For each record it switches to area 2 to seek the author and back to
 * area 1 to read the article's fields. Each `ctx.frames.line` call records the statement being
 * run, for the traces.
 */
#include "analysis/batch_file.h"

#include <algorithm>
#include <string>

#include "analysis/sc09_lines.h"
#include "core/text.h"
#include "runtime/full_reset.h"
#include "runtime/line_output.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "store/order_commands.h"

namespace zolm {

namespace {

// The work areas of the batch file: the articles (core) in 1, their authors
// (au) in 2.
constexpr int kArticlesArea = 1;
constexpr int kAuthorsArea = 2;

using namespace sc09_line::batch_file;

// Returns the field's text with trailing blanks removed, as a string of its own.
std::string trimmed_field(RunContext& ctx, NamedField& field) { return std::string(trim_right(field.text(ctx))); }

// The fields the batch file reads: of `core` in area 1, of `au` in area 2.
struct BatchFields {
  NamedField article_key{"NR"};
  NamedField source{"SO"};
  NamedField journal{"J9"};
  NamedField year{"PY"};
  NamedField volume{"VL"};
  NamedField first_page{"BP"};
  // Both keys read "NR". Which table's field they give depends on the area selected at the time of
  // the read.
  NamedField author_key{"NR"};
  NamedField author{"AU"};
};

}  // namespace

void write_batch_file(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;

  ctx.frames.line(kLineUseAu);
  areas.select(kAuthorsArea);
  areas.use("au");
  ctx.frames.line(kLineIndex);
  // The index must exist before the loop, because each seek below searches it.
  store::create_index(areas, "nr", "nr", store::KeyFunction::field("nr"));
  ctx.frames.line(kLineEchoFile);
  begin_echo(ctx, "batch.txt");
  ctx.frames.line(kLineUseCore);
  areas.select(kArticlesArea);
  areas.use("core");

  ctx.frames.line(kLineArticles);
  BatchFields f;
  while (!areas.eof()) {
    ctx.keyboard.check();
    ctx.frames.line(kLineKey);
    const std::string vnr = f.article_key.read(ctx).text;

    // The first author: the article's first `au` row, the one first appended.
    areas.select(kAuthorsArea);
    ctx.frames.line(kLineSeek);
    areas.seek(vnr);
    ctx.frames.line(kLineAuthor);
    std::string vau;
    // The key check keeps a failed seek from giving another article's author. Without a match,
    // `vau` stays empty and the line gets an empty author field ("||").
    if (text_exactly_equal(f.author_key.text(ctx), vnr)) vau = f.author.read(ctx).text;
    ctx.frames.line(kLineCommas);
    // "SMITH, J" becomes "SMITH J", and after lower-casing below, "smith j".
    vau.erase(std::remove(vau.begin(), vau.end(), ','), vau.end());

    areas.select(kArticlesArea);
    ctx.frames.line(kLineSource);
    std::string vso = trimmed_field(ctx, f.source);
    // A source containing "&" is replaced by the journal field J9.
    if (contains(vso, "&")) vso = trimmed_field(ctx, f.journal);

    ctx.frames.line(kLineLine);
    // Example: source "NATURE", year "1999", volume "12", page "34", author "SMITH, J", key "7"
    // gives "nature|1999|12|34|smith j|7|".
    std::string line = lower(vso);
    for (const std::string& part : {trimmed_field(ctx, f.year), trimmed_field(ctx, f.volume), trimmed_field(ctx, f.first_page),
                                    std::string(trim_right(lower(vau)))}) {
      line += '|';
      line += part;
    }
    line += '|';
    line += trim_right(f.article_key.text(ctx));
    line += '|';
    line_output(ctx, line);
    ctx.frames.line(kLineNext);
    areas.skip(1);
  }

  ctx.frames.line(kLineEchoOff);
  end_echo(ctx);
  ctx.frames.line(kLineReset);
  full_reset(ctx);
}

}  // namespace zolm
