/*
 * Tests how an ErrorRecord becomes text. generic_description maps a generic code to its text;
 * error_message and error_box_text build the one-line message and the box text; error_buttons
 * picks the buttons from the can_retry and can_default flags; quit_output builds the text written
 * when the run quits, with the call frames. Records use designated initializers, so any field not
 * named keeps its default.
 */
#include "runtime/error_message.h"

#include <gtest/gtest.h>

namespace zolm {
namespace {

TEST(GenericDescription, TableEntriesAndGaps) {
  struct Case { int code; const char* text; };
  // Codes with no text (9, 10, 19, 26 to 29, 42 to 44) and codes outside the table (51, -1) give
  // the empty string.
  const Case cases[] = {
      {0, "Unknown error"},  {1, "Argument error"},      {8, "Operation too complex"},
      {9, ""},               {10, ""},                   {11, "Memory low"},
      {17, "Illegal characters in alias"},               {19, ""},
      {20, "Create error"},  {21, "Open error"},          {22, "Close error"},
      {23, "Read error"},    {24, "Write error"},         {25, "Print error"},
      {26, ""},              {29, ""},                   {30, "Operation not supported"},
      {34, "Data width error"},                          {35, "Workarea not in use"},
      {41, "Lock failure"},  {42, ""},                   {44, ""},
      {45, "Object destructor failure"},                 {46, "array access"},
      {49, "not an array"},  {50, "conditional"},        {51, ""},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(generic_description(c.code), c.text) << c.code;
}

TEST(ErrorMessage, BuildsMessageDosLineAndButtons) {
  struct Case {
    ErrorRecord error;
    const char* message;
    const char* box_text;
    std::vector<std::string> buttons;
  };
  // The message is "Error " + subsystem + "/" + subcode, two blanks, the description, then ": "
  // and the file name or the operation. A nonzero os_code adds "\n(DOS Error n)" to the box text
  // only. "Quit" always comes first, followed by "Retry" and "Default" when their flags are set.
  const Case cases[] = {
      {{.subsystem = "DBFNTX",
        .generic_code = 21,
        .subcode = 1001,
        .file_name = "core.dbf",
        .os_code = 2,
        .can_retry = true,
        .can_default = true},
       "Error DBFNTX/1001  Open error: core.dbf",
       "Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
       {"Quit", "Retry", "Default"}},
      // The operation stands in for a missing file name.
      {{.subsystem = "DBCMD", .generic_code = 35, .subcode = 2001, .operation = "DBAPPEND"},
       "Error DBCMD/2001  Workarea not in use: DBAPPEND",
       "Error DBCMD/2001  Workarea not in use: DBAPPEND",
       {"Quit"}},
      // The file name wins over the operation; a given description wins.
      {{.subsystem = "BASE",
        .generic_code = 24,
        .subcode = 1003,
        .description = "Own text",
        .file_name = "a.txt",
        .operation = "OP",
        .os_code = 112,
        .can_default = true},
       "Error BASE/1003  Own text: a.txt",
       "Error BASE/1003  Own text: a.txt\n(DOS Error 112)",
       {"Quit", "Default"}},
      // Neither file nor operation; empty description for code 9.
      {{.subsystem = "TERM", .generic_code = 9, .subcode = 7, .can_retry = true},
       "Error TERM/7  ",
       "Error TERM/7  ",
       {"Quit", "Retry"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_message(c.error), c.message);
    EXPECT_EQ(error_box_text(c.error), c.box_text);
    EXPECT_EQ(error_buttons(c.error), c.buttons);
  }
}

TEST(QuitOutput, MessageThenFramesInnermostFirstEachEndingInTwoBlanksThenALineEnd) {
  // line() sets the line of the frame pushed last, so MAIN shows 41 and SC09 shows 12. DBUSEAREA
  // gets no line and shows 0.
  CallFrames frames;
  frames.push("MAIN", true);
  frames.line(41);
  frames.push("SC09", true);
  frames.line(12);
  frames.push("DBUSEAREA", false);
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 21,
                    .subcode = 1001,
                    .file_name = "zolm.dbf",
                    .os_code = 2,
                    .can_retry = true,
                    .can_default = true};
  // Here the DOS text follows the message on the same line after a blank, not on a new line as in
  // the box text. The output opens with "\r\n", and each frame line ends with two blanks.
  EXPECT_EQ(quit_output(error, frames),
            "\r\nError DBFNTX/1001  Open error: zolm.dbf (DOS Error 2)"
            "\r\nCalled from DBUSEAREA(0)  "
            "\r\nCalled from SC09(12)  "
            "\r\nCalled from MAIN(41)  \r\n");
}

TEST(QuitOutput, NoDosTextForOsCodeZero) {
  CallFrames frames;
  frames.push("MAIN", true);
  frames.line(3);
  ErrorRecord error{
      .subsystem = "DBFNTX", .generic_code = 34, .subcode = 1021, .operation = "RPY", .can_default = true};
  // os_code is left at 0, so no DOS text follows the operation.
  EXPECT_EQ(quit_output(error, frames),
            "\r\nError DBFNTX/1021  Data width error: RPY\r\nCalled from MAIN(3)  \r\n");
}

}  // namespace
}  // namespace zolm
