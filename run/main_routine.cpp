/*
 * Runs the program's start routine as one fixed sequence: the help page, the check for "data.txt"
 * with its retry prompt, then the import steps, the output files and the analyses. Before each
 * statement the routine sets its line in the MAIN frame, so a cancel or Quit trace shows where it
 * stood. The timing labels are begun in processing order, and end() follows the last of them. Full
 * resets come before and between the passes, and the variables other than GETLIST are released
 * after pass 1 and after pass 3. A false result from input_check ends MAIN before any processing.
 */
#include "run/main_routine.h"

#include "analysis/sc09.h"
#include "core/call_frames.h"
#include "import/abstracts_file.h"
#include "import/cited_references.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import/pass3_addresses.h"
#include "import/split_tables.h"
#include "platform/file.h"
#include "runtime/full_reset.h"
#include "runtime/input_form.h"
#include "runtime/line_output.h"
#include "runtime/run_context.h"

namespace zolm {
namespace {

// The help page: one line output per row 1 to 23 (line output writes CR LF
// first, so row 0 stays empty).
constexpr const char* kHelpPage[] = {
    "",
    "The data are from ISI's Web-of-Science in the format \"Save to File\".",
    "The program assumes a file with this input and the name \"data.txt\".",
    "Note that the default file name of WoS is \"savedrecs.txt\", etc.",
    "Please, rename the file(s) into a single file \"data.txt\".",
    "",
    "The output is the organization of all information in files which allow for ",
    "relational database management (e.g., MS Access) or separate analysis as ",
    "spreadsheets. These files are in the dBASE-format.",
    "",
    "Specifically, this routine generates ZOLM.DBF if the cited references ",
    "are also downloaded. When opened in Excel, ZOLM.DBF can be used for ",
    "\"Quorvex\" by drawing a scatterplot. ",
    "",
    "In Excel:",
    "   1. File > Open > ... ;",
    "   2. Ctrl-A;",
    "   3. Insert > Scatter > Scatter with Smooth Lines; (Turn markers off); ",
    "   4. Adjust the x-axis to an appropriate time scale. ",
    "",
    "Without sufficient diskspace an error is generated and the routine stops.",
    "The routine overwrites files from previous runs. Save them elsewhere!",
    "",
};

// Statement lines of MAIN, shown by the cancel and Quit traces.
enum MainLine : int {
  kLineReset = 3,
  kLineClear = 4,
  kLineHelpPage = 5,
  kLineKeyWait = 28,
  kLineCheck = 30,
  kLineSetV1 = 31,
  kLineClearPrompt = 32,
  kLineMessage = 34,
  kLineRetry = 35,
  kLineField = 36,
  kLineReadModal = 37,
  kLineGetListEmpty = 38,
  kLineAnswer = 39,
  kLineResetOnNo = 40,
  kLineRecheck = 43,
  kLineNormalise = 46,
  kLineGenerate = 50,
  kLineProcessing = 51,
  kLineLineImport = 53,
  kLineLineImportReset = 62,
  kLinePass1 = 64,
  kLinePass1Release = 100,
  kLinePass2Reset = 102,
  kLinePass2Clear = 103,
  kLinePass2Message = 104,
  kLinePass2 = 106,
  kLinePass2EndReset = 160,
  kLinePass3Reset = 162,
  kLinePass3Clear = 163,
  kLinePass3 = 165,
  kLinePass3Release = 260,
  kLineEndReset = 660,
  kLineAnalyses = 661,
};

// The message is used twice: on the screen with a leading blank, and as the name given to a
// waiting key script.
constexpr const char* kNoDataFile = "There is no file data.txt";

// Looked up by its bare name, so in the working directory.
bool data_file_exists() { return platform::file_exists("data.txt"); }

}  // namespace

void show_help_page(RunContext& ctx) {
  ctx.frames.line(kLineReset);
  full_reset(ctx);
  ctx.frames.line(kLineClear);
  ctx.screen.clear();
  int line = kLineHelpPage;
  for (const char* text : kHelpPage) {
    ctx.frames.line(line++);
    line_output(ctx, text);
  }
  ctx.frames.line(kLineKeyWait);
  key_wait(ctx, "Any key >");
}

bool input_check(RunContext& ctx) {
  ctx.frames.line(kLineCheck);
  // When the file is there, V1, the screen and the field are left untouched.
  if (data_file_exists()) return true;
  ctx.frames.line(kLineSetV1);
  // V1 gets its one blank once, before the field that edits it is added; it is not set again in
  // the loop.
  ctx.variables.set("V1", Value::of_text(" "));
  ctx.frames.line(kLineClearPrompt);
  ctx.screen.clear();
  for (;;) {
    ctx.frames.line(kLineMessage);
    ctx.screen.positioned_output(10, 10, std::string(" ") + kNoDataFile);
    ctx.frames.line(kLineRetry);
    ctx.screen.positioned_output(11, 10, " Retry? (Y/N) ");
    ctx.frames.line(kLineField);
    add_field_after_prompt(ctx, "v1");
    ctx.frames.line(kLineReadModal);
    {
      // A key script that ends at the prompt names the message over it too.
      const WaitingFor waiting(ctx.keyboard, kNoDataFile);
      // The braces end the WaitingFor right after this read, so only this read is tied to the
      // message.
      read_modal(ctx);
    }
    ctx.frames.line(kLineGetListEmpty);
    // Emptied after each read, so the field added in one round does not stay in the list for the
    // next.
    ctx.getlist.clear();
    ctx.frames.line(kLineAnswer);
    const std::string answer = ctx.variables.get("V1").text;
    // Any other answer, including the untouched blank or "Y", rechecks the file; while it is still
    // missing the prompt is shown again.
    if (answer == "n" || answer == "N") {
      ctx.frames.line(kLineResetOnNo);
      full_reset(ctx);
      return false;
    }
    ctx.frames.line(kLineRecheck);
    if (data_file_exists()) return true;
  }
}

void main_routine(RunContext& ctx) {
  FrameGuard frame(ctx.frames, "MAIN", true);
  show_help_page(ctx);
  // After No, input_check has already done the full reset; nothing else runs.
  if (!input_check(ctx)) return;
  ctx.frames.line(kLineNormalise);
  ctx.step_times.begin("normaliser");
  normalise_export(ctx);
  ctx.frames.line(kLineGenerate);
  ctx.step_times.begin("generate");
  GENERATE(ctx);
  ctx.frames.line(kLineProcessing);
  ctx.screen.positioned_output(13, 1, "Processing. Please wait.");
  ctx.frames.line(kLineLineImport);
  ctx.step_times.begin("line import");
  // The line import and the three passes get only the areas, not the whole context.
  import_lines(ctx.areas);
  ctx.frames.line(kLineLineImportReset);
  full_reset(ctx);
  ctx.frames.line(kLinePass1);
  ctx.step_times.begin("pass 1");
  build_article_table(ctx.areas);
  ctx.frames.line(kLinePass1Release);
  // Everything except GETLIST is released between pass 1 and pass 2.
  ctx.variables.release_all_except("GETLIST");
  ctx.frames.line(kLinePass2Reset);
  ctx.step_times.begin("pass 2");
  full_reset(ctx);
  ctx.frames.line(kLinePass2Clear);
  ctx.screen.clear();
  ctx.frames.line(kLinePass2Message);
  ctx.screen.positioned_output(14, 1, "Processing. Please wait.");
  ctx.frames.line(kLinePass2);
  fill_long_fields_and_people(ctx.areas);
  ctx.frames.line(kLinePass2EndReset);
  full_reset(ctx);
  // Two resets in a row, each with its own statement line, so a trace can show either.
  ctx.frames.line(kLinePass3Reset);
  ctx.step_times.begin("pass 3");
  full_reset(ctx);
  ctx.frames.line(kLinePass3Clear);
  ctx.screen.clear();
  ctx.frames.line(kLinePass3);
  build_addresses(ctx.areas);
  ctx.frames.line(kLinePass3Release);
  ctx.variables.release_all_except("GETLIST");
  // These three steps set no frame line, so a trace during them still shows the line set before
  // them.
  ctx.step_times.begin("cited references");
  write_cited_references(ctx);
  ctx.step_times.begin("split tables");
  write_split_tables(ctx);
  ctx.step_times.begin("abstracts file");
  write_abstracts_file(ctx);
  ctx.step_times.end();
  ctx.frames.line(kLineEndReset);
  full_reset(ctx);
  ctx.frames.line(kLineAnalyses);
  // The analyses run last, after the final reset.
  SC09(ctx);
}

}  // namespace zolm
