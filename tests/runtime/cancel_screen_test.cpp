// A cancel ends the run where it stands: nothing more is written to the screen.
// Whatever the cancel, while an error's box waits the error's line goes to
// standard error before the cancel's lines, and the exit code is 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "platform/key_codes.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"

namespace zolm {
namespace {

using platform::Cell;
using platform::MemoryConsole;

struct CancelCase {
  const char* name;
  void (*script)(MemoryConsole&);
  const char* named;  // what comes between the error's line and the trace
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelAtTheErrorBox : public ::testing::TestWithParam<CancelCase> {};

// The box of this error stands on rows 10 to 14, columns 13 to 66.
TEST_P(CancelAtTheErrorBox, LeavesTheBoxOnTheScreen) {
  auto backend = std::make_unique<MemoryConsole>(25, 80);
  MemoryConsole* console = backend.get();
  RunContext ctx(std::move(backend));
  ctx.screen.positioned_output(10, 0, std::string(80, '#'));
  GetParam().script(*console);
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 24,
                    .subcode = 1011,
                    .file_name = "abcdefghij.dbt",
                    .can_default = true};
  ::testing::internal::CaptureStderr();
  try {
    ctx.errors->raise(error);
    ADD_FAILURE() << "the cancel did not end the run";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.exit_code, 1);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("\r\nError DBFNTX/1011  Write error: abcdefghij.dbt") + GetParam().named +
                "\r\nCancelled at: \r\n");
  EXPECT_EQ(console->shown(10, 13), (Cell{0xDA, 0x4F}));
  EXPECT_EQ(console->shown(14, 66), (Cell{0xD9, 0x4F}));
  EXPECT_EQ(console->shown(10, 12), (Cell{'#', 0x07}));
  EXPECT_EQ(ctx.screen.cell(10, 13), (Cell{0xDA, 0x4F}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CancelAtTheErrorBox,
    ::testing::Values(CancelCase{"AltC", [](MemoryConsole& c) { c.push_key(keys::alt_c); }, ""},
                      CancelCase{"Break", [](MemoryConsole& c) { c.push_break(SIGTERM); }, ""},
                      CancelCase{"AfterMovingTheButton",
                                 [](MemoryConsole& c) {
                                   c.push_key(keys::tab);
                                   c.push_key(keys::alt_c);
                                 },
                                 ""},
                      // The end of the input names the choices the box waited for.
                      CancelCase{"EndOfInput", [](MemoryConsole&) {}, "\r\nQuit    Default"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolm
