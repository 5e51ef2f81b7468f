#include "runtime/error_message.h"

#include <gtest/gtest.h>

namespace zolm {
namespace {

TEST(GenericDescription, TableEntriesAndGaps) {
  struct Case { int code; const char* text; };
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
  const Case cases[] = {
      {{"DBFNTX", 21, 1001, "", "core.dbf", "", 2, true, true, 0},
       "Error DBFNTX/1001  Open error: core.dbf",
       "Error DBFNTX/1001  Open error: core.dbf\n(DOS Error 2)",
       {"Quit", "Retry", "Default"}},
      // The operation stands in for a missing file name.
      {{"DBCMD", 35, 2001, "", "", "DBAPPEND", 0, false, false, 0},
       "Error DBCMD/2001  Workarea not in use: DBAPPEND",
       "Error DBCMD/2001  Workarea not in use: DBAPPEND",
       {"Quit"}},
      // The file name wins over the operation; a given description wins.
      {{"BASE", 24, 1003, "Own text", "a.txt", "OP", 112, false, true, 0},
       "Error BASE/1003  Own text: a.txt",
       "Error BASE/1003  Own text: a.txt\n(DOS Error 112)",
       {"Quit", "Default"}},
      // Neither file nor operation; empty description for code 9.
      {{"TERM", 9, 7, "", "", "", 0, true, false, 0}, "Error TERM/7  ", "Error TERM/7  ",
       {"Quit", "Retry"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_message(c.error), c.message);
    EXPECT_EQ(error_box_text(c.error), c.box_text);
    EXPECT_EQ(error_buttons(c.error), c.buttons);
  }
}

TEST(QuitOutput, MessageThenFramesInnermostFirstEachEndingInTwoBlanksThenALineEnd) {
  CallFrames frames;
  frames.push("MAIN", true);
  frames.line(41);
  frames.push("SC09", true);
  frames.line(12);
  frames.push("DBUSEAREA", false);
  ErrorRecord error{"DBFNTX", 21, 1001, "", "zolm.dbf", "", 2, true, true, 0};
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
  ErrorRecord error{"DBFNTX", 34, 1021, "", "", "RPY", 0, false, true, 0};
  EXPECT_EQ(quit_output(error, frames),
            "\r\nError DBFNTX/1021  Data width error: RPY\r\nCalled from MAIN(3)  \r\n");
}

}  // namespace
}  // namespace zolm
