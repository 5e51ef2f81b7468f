// A run on a memory console of a chosen size, for the tests that type keys
// into the program and look at its screen.
#pragma once

#include <memory>

#include "platform/memory_console.h"
#include "runtime/run_context.h"

namespace zolm::test {

struct ConsoleRun {
  explicit ConsoleRun(int rows = 25, int cols = 80) {
    auto backend = std::make_unique<platform::MemoryConsole>(rows, cols);
    console = backend.get();
    ctx = std::make_unique<RunContext>(std::move(backend));
  }

  platform::MemoryConsole* console;  // owned by ctx
  std::unique_ptr<RunContext> ctx;
};

}  // namespace zolm::test
