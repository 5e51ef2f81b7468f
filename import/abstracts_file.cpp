#include "import/abstracts_file.h"

#include <string>

#include "core/text.h"
#include "import/main_lines.h"
#include "runtime/line_output.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"

namespace zolm {

namespace {

using namespace main_line::abstracts_file;

constexpr std::int64_t kBlock = 512;

void write_temp_file(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  ctx.frames.line(kLineClose);
  areas.close_all();
  ctx.frames.line(kLineOpenCore);
  areas.use("core");
  areas.go_top();
  ctx.frames.line(kLineErase);
  ctx.files.FERASE("temp.txt");
  ctx.frames.line(kLinePrintOn);
  SET(ctx, kSettingPrintFile, "temp.txt");
  SET(ctx, kSettingPrint, "on");
  NamedField abstract_field("AB");
  NamedField key_field("NR");
  std::string line;  // its memory kept from line to line
  while (!areas.eof()) {
    ctx.keyboard.check();
    ctx.frames.line(kLineRecord);
    const std::string abstract = abstract_field.read(areas).text;
    if (abstract_present(abstract)) {
      ctx.frames.line(kLineLine);
      line.assign(key_field.text(areas));
      line += "| ";
      line += trim_right(abstract);
      line_output(ctx, line);
    }
    areas.skip(1);
  }
  ctx.frames.line(kLinePrintOff);
  SET(ctx, kSettingPrint, "off");
  SET(ctx, kSettingPrintFile, "");
}

// "temp.txt" into "abstract.txt" by blocks; the first block loses its first
// two bytes (the CR LF of the first line output), a short block its
// trailing blanks (those that filled the buffer behind the bytes read).
void copy_to_abstract_file(RunContext& ctx) {
  DirectFiles& files = ctx.files;
  ctx.frames.line(kLineOpenCopy);
  const int in = files.FOPEN("temp.txt");
  files.FERASE("abstract.txt");
  int out;
  {
    FrameGuard frame(ctx.frames, "FCREATE");
    out = files.FCREATE("abstract.txt");
  }
  bool first = true;  // COUNT = 0
  std::string buffer;  // blanks again for every block, its memory kept
  for (;;) {
    ctx.keyboard.check();
    ctx.frames.line(kLineBlock);
    buffer.assign(kBlock, ' ');
    const std::int64_t read = files.FREAD(in, buffer, kBlock);
    ctx.frames.line(kLineWrite);
    if (first) {
      buffer.erase(0, 2);
      if (read == kBlock) {
        files.FWRITE(out, buffer);
      } else {
        files.FWRITE(out, buffer, static_cast<std::int64_t>(trim_right(buffer).size()));
      }
      first = false;
      continue;
    }
    if (read < kBlock) {
      files.FWRITE(out, buffer, static_cast<std::int64_t>(trim_right(buffer).size()));
      break;
    }
    files.FWRITE(out, buffer);
  }
  ctx.frames.line(kLineCloseCopy);
  files.FCLOSE(in);
  files.FCLOSE(out);
}

}  // namespace

bool abstract_present(std::string_view abstract) { return text_greater(trim_right(abstract), " "); }

void write_abstracts_file(RunContext& ctx) {
  write_temp_file(ctx);
  copy_to_abstract_file(ctx);
}

}  // namespace zolm
