// What the store and the other layers below the runtime need from the run:
// the raise seam, the call frames and the keyboard check.
#pragma once

#include "core/call_frames.h"
#include "core/error.h"
#include "core/keyboard_check.h"

namespace zolm {

struct Services {
  ErrorHandler& errors;
  CallFrames& frames;
  KeyboardCheck& keyboard;
};

}  // namespace zolm
