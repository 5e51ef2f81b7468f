// The hook that long loops call so that a cancel key takes effect at once.
#pragma once

namespace zolm {

class KeyboardCheck {
 public:
  virtual ~KeyboardCheck() = default;
  // Cheap: the implementation throttles itself by time. May throw RunStop
  // (a cancel key or the break flag); other keys wait in the keyboard queue.
  virtual void check() = 0;
};

// For code and tests that run without a console.
class NoKeyboardCheck final : public KeyboardCheck {
 public:
  void check() override {}
};

}  // namespace zolm
