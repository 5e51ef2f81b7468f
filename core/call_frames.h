// The chain of active routines and operations, for the cancel and Quit traces.
#pragma once

#include <string_view>
#include <vector>

namespace zolm {

// A frame names its routine without a copy: the name is a literal, or text
// its owner keeps for longer than the frame (a frame is pushed on every table
// operation). A copy of a frame names it only while the frame is active.
struct CallFrame {
  std::string_view name;  // "MAIN", "DBUSEAREA", "(b)MAIN", ...
  int line = 0;           // current line of a program routine; 0 for operations
  bool program_routine;   // MAIN, GENERATE, CSAU, SC09 and their "(b)" blocks: " in zolm"
};

class CallFrames {
 public:
  // `name` must outlive the frame.
  void push(std::string_view name, bool program_routine) {
    frames_.push_back(CallFrame{name, 0, program_routine});
  }
  void pop() { frames_.pop_back(); }
  // Sets the current line of the innermost frame.
  void line(int n) {
    if (!frames_.empty()) frames_.back().line = n;
  }
  // Outermost first; the traces print them from the back.
  const std::vector<CallFrame>& frames() const { return frames_; }

 private:
  std::vector<CallFrame> frames_;
};

// Pushes a frame for the lifetime of a scope.
class FrameGuard {
 public:
  FrameGuard(CallFrames& frames, std::string_view name, bool program_routine = false)
      : frames_(frames) {
    frames_.push(name, program_routine);
  }
  ~FrameGuard() { frames_.pop(); }
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;

 private:
  CallFrames& frames_;
};

}  // namespace zolm
