// The state one run shares, passed explicitly (never global), so that tests
// can build several runs in one process with memory backends.
#pragma once

#include "core/call_frames.h"

namespace zolm {

struct RunContext {
  CallFrames frames;
  int exit_code = 0;
};

}  // namespace zolm
