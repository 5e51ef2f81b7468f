#include "runtime/keyboard.h"

#include <algorithm>

#include "core/error.h"
#include "platform/standard_error.h"

namespace zolm {
namespace {

// How long a waiting key read lets the console wait before it looks at the
// break flag again.
constexpr int kWaitSliceMs = 50;

}  // namespace

std::string cancel_output(const CallFrames& frames) {
  std::string out = "\r\nCancelled at: ";
  const auto& list = frames.frames();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    int line = std::clamp(it->line, 0, 65535);
    out += it->name;
    out += " (";
    out += std::to_string(line);
    out += ")";
    if (it->program_routine) out += " in zolm";
    out += "\r\n";
  }
  if (list.empty()) out += "\r\n";
  return out;
}

WaitingFor::WaitingFor(Keyboard& keyboard, std::string_view text)
    : keyboard_(keyboard), outer_(keyboard.waiting_for_) {
  if (text.empty()) return;
  if (!outer_.empty()) keyboard_.waiting_for_ = outer_ + "  ";
  keyboard_.waiting_for_ += text;
}

Keyboard::Keyboard(platform::ConsoleBackend& console, CallFrames& frames)
    : console_(console), frames_(frames) {}

int Keyboard::raw_key_read(int timeout_ms) {
  if (take_break()) return keys::break_key;
  platform::InputEvent e = console_.read_input(timeout_ms);
  if (e.code == 0 && take_break()) return keys::break_key;
  if (keys::is_mouse(e.code)) mouse_ = MousePosition{e.row, e.col};
  return e.code;
}

bool Keyboard::enqueue(int code) {
  if (count_ >= kQueueSlots - 1) return false;
  if (code == keys::mouse_move && last_added_ == keys::mouse_move && count_ > 0) return false;
  queue_[(head_ + count_) % kQueueSlots] = code;
  ++count_;
  last_added_ = code;
  return true;
}

int Keyboard::dequeue() {
  int code = queue_[head_];
  head_ = (head_ + 1) % kQueueSlots;
  --count_;
  return code;
}

bool Keyboard::take_break() {
  const int signal_number = console_.take_break();
  if (signal_number == 0) return false;
  break_signal_ = signal_number;
  return true;
}

void Keyboard::take(int code) {
  if (code == keys::alt_c) cancel(kExitTypedCancel);
  if (code == keys::break_key) cancel(exit_code_of_break(break_signal_));
  if (code != 0) enqueue(code);
}

int Keyboard::read_key(KeyFilter filter, bool wait) {
  int timeout = 0;
  for (;;) {
    take(raw_key_read(timeout));
    while (count_ > 0) {
      int code = dequeue();
      if (filter == KeyFilter::KeysAndMouse || !keys::is_mouse(code)) return code;
    }
    if (!wait) return 0;
    if (console_.input_ended()) cancel(kExitInputEnded);  // nothing more will come
    timeout = kWaitSliceMs;
  }
}

void Keyboard::check() {
  // Reading the clock costs more than many a loop step that calls this: it
  // is read at every 16th call only (at each call when there is no interval).
  if (check_interval_.count() > 0 && ++calls_since_clock_ < 16) return;
  calls_since_clock_ = 0;
  auto now = std::chrono::steady_clock::now();
  if (now - last_check_ < check_interval_) return;
  last_check_ = now;
  take(raw_key_read(0));
}

void Keyboard::cancel(int exit_code) {
  std::string out = waiting_error_;
  if (exit_code == kExitInputEnded) {
    // A script that ran out: say where it stood.
    const std::string& named = waiting_error_.empty() ? waiting_for_ : waiting_choices_;
    if (!named.empty()) out += "\r\n" + named;
  }
  out += cancel_output(frames_);
  platform::write_standard_error(out);
  throw RunStop{waiting_error_.empty() ? exit_code : kExitErrorLeftOpen};
}

}  // namespace zolm
