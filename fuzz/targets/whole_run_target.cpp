#include <cstdlib>
#include <memory>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/memory_console.h"
#include "run/main_routine.h"
#include "runtime/run_context.h"
#include "runtime/stop.h"
#include "support/table_consistency.h"

namespace zolm::fuzz {

void whole_run(const std::uint8_t* data, std::size_t size) {
  put_file("data.txt", bytes_of(data, size));
  auto console = std::make_unique<platform::MemoryConsole>(25, 80);
  console->push_text(" \r\r");  // the help page, then the year window's two fields
  RunContext ctx(std::move(console));
  NoQuestions answers;
  ctx.errors = &answers;
  run_to_stop(ctx, main_routine);
  // However the run ended, every table tells its true count.
  const std::string faults = test::byte_faults(".");
  if (!faults.empty()) {
    std::fputs(faults.c_str(), stderr);
    std::abort();
  }
}

}  // namespace zolm::fuzz
