#include "runtime/full_reset.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"

namespace zolm {
namespace {

TEST(FullReset, ReleasesVariablesAndFieldsButNoSetting) {
  RunContext ctx;
  ctx.variables.set("V1", Value::of_text("n"));
  ctx.variables.set("VNR", Value::of_whole(3));
  ctx.screen.set_cursor(4, 0);
  add_field(ctx, "v1");
  ctx.settings.console = false;
  ctx.insert_mode = true;
  full_reset(ctx);
  EXPECT_EQ(ctx.variables.size(), 0u);
  EXPECT_TRUE(ctx.getlist.empty());
  EXPECT_FALSE(ctx.settings.console);
  EXPECT_TRUE(ctx.insert_mode);
  EXPECT_EQ(ctx.screen.byte_at(4, 0), 'n');  // the screen is not touched
}

TEST(Stop, HandsTheConsoleBack) {
  auto c = std::make_unique<platform::MemoryConsole>();
  platform::MemoryConsole* console = c.get();
  RunContext ctx(std::move(c));
  stop(ctx);
  EXPECT_TRUE(console->released());
}

}  // namespace
}  // namespace zolm
