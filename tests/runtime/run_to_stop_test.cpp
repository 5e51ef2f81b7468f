// The exit code of each way the run ends, with the stop run after it: 0 only
// after a normal end (and "n", and Alt+C typed), 1 after Quit and after any
// cancel while an error's box waits, 128 + the signal's number after a break
// signal, 2 when the input ended while a key was awaited.
#include <csignal>
#include <memory>

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"
#include "store/table_ops.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using platform::MemoryConsole;

struct StopCase {
  const char* name;
  void (*script)(MemoryConsole&);
  void (*routine)(RunContext&);
  int exit_code;
  const char* standard_error;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// The routine: MAIN at line 7 waits for a key.
void wait_for_a_key(RunContext& ctx) {
  FrameGuard frame(ctx.frames, "MAIN", true);
  ctx.frames.line(7);
  ctx.keyboard.read_key(KeyFilter::Keys, true);
}

// The same wait under a prompt that names it.
void wait_at_a_prompt(RunContext& ctx) {
  FrameGuard frame(ctx.frames, "MAIN", true);
  ctx.frames.line(7);
  const WaitingFor waiting(ctx.keyboard, "Any key >");
  ctx.keyboard.read_key(KeyFilter::Keys, true);
}

// An error with Quit and Default whose box waits for a key.
void raise_an_error(RunContext& ctx) {
  FrameGuard frame(ctx.frames, "MAIN", true);
  ctx.frames.line(9);
  ErrorRecord error{.subsystem = "DBFNTX",
                    .generic_code = 24,
                    .subcode = 1011,
                    .file_name = "data.dbf",
                    .os_code = 112,
                    .can_default = true};
  ctx.errors->raise(error);
}

class RunToStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunToStop, GivesTheExitCodeOfHowTheRunEnded) {
  const StopCase& c = GetParam();
  auto backend = std::make_unique<MemoryConsole>(25, 80);
  c.script(*backend);
  RunContext ctx(std::move(backend));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_to_stop(ctx, c.routine), c.exit_code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standard_error);
}

constexpr const char* kWriteError = "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)";

INSTANTIATE_TEST_SUITE_P(
    Ends, RunToStop,
    ::testing::Values(
        StopCase{"NormalEnd", [](MemoryConsole& c) { c.push_key('x'); }, wait_for_a_key, 0, ""},
        StopCase{"TypedCancel", [](MemoryConsole& c) { c.push_key(keys::alt_c); }, wait_for_a_key, 0,
                 "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        StopCase{"Terminated", [](MemoryConsole& c) { c.push_break(SIGTERM); }, wait_for_a_key, 143,
                 "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        StopCase{"Interrupted", [](MemoryConsole& c) { c.push_break(SIGINT); }, wait_for_a_key, 130,
                 "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        StopCase{"HungUp", [](MemoryConsole& c) { c.push_break(SIGHUP); }, wait_for_a_key, 129,
                 "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        StopCase{"InputEnded", [](MemoryConsole&) {}, wait_for_a_key, 2, "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        // The end of the input names the prompt it stood at; a signal does not.
        StopCase{"InputEndedAtAPrompt", [](MemoryConsole&) {}, wait_at_a_prompt, 2,
                 "\r\nAny key >\r\nCancelled at: MAIN (7) in zolm\r\n"},
        StopCase{"TerminatedAtAPrompt", [](MemoryConsole& c) { c.push_break(SIGTERM); }, wait_at_a_prompt, 143,
                 "\r\nCancelled at: MAIN (7) in zolm\r\n"},
        // A break that came after the last key read still tells.
        StopCase{"SignalAfterTheLastKey",
                 [](MemoryConsole& c) {
                   c.push_key('x');
                   c.push_break(SIGTERM);
                 },
                 wait_for_a_key, 143, ""},
        StopCase{"QuitInTheBox", [](MemoryConsole& c) { c.push_key('q'); }, raise_an_error, 1,
                 "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)\r\nCalled from MAIN(9)  \r\n"},
        StopCase{"DefaultInTheBox", [](MemoryConsole& c) { c.push_key('d'); }, raise_an_error, 0, ""},
        // The end of the input in the box names the box's message and choices.
        StopCase{"InputEndedInTheBox", [](MemoryConsole&) {}, raise_an_error, 1,
                 "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)\r\nQuit    Default"
                 "\r\nCancelled at: MAIN (9) in zolm\r\n"},
        StopCase{"TerminatedInTheBox", [](MemoryConsole& c) { c.push_break(SIGTERM); }, raise_an_error, 1,
                 "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)"
                 "\r\nCancelled at: MAIN (9) in zolm\r\n"},
        StopCase{"TypedCancelInTheBox", [](MemoryConsole& c) { c.push_key(keys::alt_c); }, raise_an_error, 1,
                 "\r\nError DBFNTX/1011  Write error: data.dbf (DOS Error 112)"
                 "\r\nCancelled at: MAIN (9) in zolm\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever ends the run, the stop closes the open tables with their header.
TEST(RunToStopTables, TheStopClosesTheTablesAfterACancel) {
  test::TempDir dir;
  auto backend = std::make_unique<MemoryConsole>(25, 80);
  backend->push_break(SIGTERM);
  RunContext ctx(std::move(backend));
  ::testing::internal::CaptureStderr();
  const int code = run_to_stop(ctx, [](RunContext& run) {
    auto table = store::TableFile::create(run.services, "au", test::au_fields());
    run.areas.current().attach(std::move(table), "AU");
    store::append_blank(run.areas);
    store::write_field(run.areas, "NR", Value::of_text("n1"));
    run.keyboard.read_key(KeyFilter::Keys, true);
  });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 143);
  const std::string bytes = test::read_file("au.dbf");
  EXPECT_EQ(test::le32_at(bytes, 4), 1u);
  EXPECT_EQ(bytes.size(), 130u + 93 + 1);
}

}  // namespace
}  // namespace zolm
