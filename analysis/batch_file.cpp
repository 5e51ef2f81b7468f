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

using namespace sc09_line::batch_file;

std::string trimmed_field(RunContext& ctx, std::string_view name) {
  return std::string(trim_right(name_value(ctx, name).text));
}

}  // namespace

void write_batch_file(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;

  ctx.frames.line(kLineUseAu);
  areas.select(2);
  areas.use("au");
  ctx.frames.line(kLineIndex);
  store::create_index(areas, "nr", "nr", store::KeyFunction::field("nr"));
  ctx.frames.line(kLineEchoFile);
  begin_echo(ctx, "batch.txt");
  ctx.frames.line(kLineUseCore);
  areas.select(1);
  areas.use("core");

  ctx.frames.line(kLineArticles);
  while (!areas.eof()) {
    ctx.keyboard.check();
    ctx.frames.line(kLineKey);
    const std::string vnr = name_value(ctx, "NR").text;

    // The first author: the article's first `au` row, the one first appended.
    areas.select(2);
    ctx.frames.line(kLineSeek);
    areas.seek(vnr);
    ctx.frames.line(kLineAuthor);
    std::string vau;
    if (text_exactly_equal(name_value(ctx, "NR").text, vnr)) vau = name_value(ctx, "AU").text;
    ctx.frames.line(kLineCommas);
    vau.erase(std::remove(vau.begin(), vau.end(), ','), vau.end());

    areas.select(1);
    ctx.frames.line(kLineSource);
    std::string vso = trimmed_field(ctx, "SO");
    if (contains(vso, "&")) vso = trimmed_field(ctx, "J9");

    ctx.frames.line(kLineLine);
    std::string line = lower(vso);
    for (const std::string& part : {trimmed_field(ctx, "PY"), trimmed_field(ctx, "VL"), trimmed_field(ctx, "BP"),
                                    std::string(trim_right(lower(vau)))}) {
      line += '|';
      line += part;
    }
    line += '|';
    line += trim_right(name_value(ctx, "NR").text);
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
