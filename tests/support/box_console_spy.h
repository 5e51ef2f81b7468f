// A box console that passes everything to another one and lets a test look
// at the screen each time the error box waits for a key.
#pragma once

#include "runtime/error_box.h"

namespace zolm::test {

class BoxConsoleSpy : public BoxConsole {
 public:
  explicit BoxConsoleSpy(BoxConsole& inner) : inner_(inner) {}

  int rows() const override { return inner_.rows(); }
  int columns() const override { return inner_.columns(); }
  BoxCell cell(int r, int c) const override { return inner_.cell(r, c); }
  void put(int r, int c, BoxCell cell) override { inner_.put(r, c, cell); }
  void save_and_hide_cursor() override { inner_.save_and_hide_cursor(); }
  void restore_cursor() override { inner_.restore_cursor(); }
  void show() override { inner_.show(); }
  int read_key_or_mouse() override {
    at_key_wait();
    return inner_.read_key_or_mouse();
  }
  int mouse_row() const override { return inner_.mouse_row(); }
  int mouse_column() const override { return inner_.mouse_column(); }

 protected:
  // Called before each wait for a key, with the box on the screen.
  virtual void at_key_wait() = 0;

 private:
  BoxConsole& inner_;
};

}  // namespace zolm::test
