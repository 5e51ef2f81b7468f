#include "runtime/full_reset.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"
#include "store/table_file.h"
#include "support/file_size_limit.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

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

// A table whose close fails at the stop (a full disk after Quit) raises no
// second error and keeps the other tables from being closed correctly.
TEST(Stop, ClosesEveryTableQuietlyWhenOneCloseFails) {
  test::TempDir dir;
  RunContext ctx;
  test::ScriptedErrors errors;
  ctx.errors = &errors;
  const std::vector<store::FieldSpec> fields = {{"T", 'C', 100, 0}};
  ctx.areas.select(1);
  ctx.areas.current().attach(store::TableFile::create(ctx.services, "big", fields), "BIG");
  ctx.areas.select(2);
  ctx.areas.current().attach(store::TableFile::create(ctx.services, "small", fields), "SMALL");
  ctx.areas.current().append_blank();
  ctx.areas.current().write_field(1, Value::of_text("kept"));
  ctx.areas.select(1);
  for (int i = 0; i < 50; ++i) {
    ctx.areas.current().append_blank();
    ctx.areas.current().write_field(1, Value::of_text("lost"));
  }
  {
    test::FileSizeLimit limit(1000);  // big needs 5 KB; small fits
    stop(ctx);
  }
  EXPECT_TRUE(errors.raised.empty());
  EXPECT_EQ(ctx.errors, &ctx.error_report);
  const std::string small = test::read_file("small.dbf");
  ASSERT_EQ(small.size(), 66u + 101u + 1u);
  EXPECT_EQ(small[4], 1);  // the header's record count
  EXPECT_EQ(small.substr(66, 5), " kept");
  EXPECT_EQ(small.back(), '\x1a');
}

}  // namespace
}  // namespace zolm
