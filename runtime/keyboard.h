// The keyboard: raw key reads from the console, the keyboard queue, key reads
// with a filter, the keyboard check of long loops, and the cancel keys.
#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include "core/call_frames.h"
#include "core/keyboard_check.h"
#include "platform/console_backend.h"
#include "platform/key_codes.h"

namespace zolm {

enum class KeyFilter { Keys, KeysAndMouse };

struct MousePosition {
  int row = 0;
  int col = 0;
};

// The text a cancel writes to standard error: CR LF, "Cancelled at: ", then
// one line per active frame, innermost first, each ending in CR LF (a CR LF
// alone when no frame is active, so the text always ends with a line end).
std::string cancel_output(const CallFrames& frames);

// Exit codes of a cancel: typed (Alt+C) 0; a break signal 128 + its number
// (SIGHUP 129, SIGINT 130, SIGTERM 143); standard input ended while a key was
// awaited 2; any cancel while the error box waits 1, as after Quit.
inline constexpr int kExitTypedCancel = 0;
inline constexpr int kExitInputEnded = 2;
inline constexpr int kExitErrorLeftOpen = 1;
inline int exit_code_of_break(int signal_number) { return 128 + signal_number; }

class Keyboard final : public KeyboardCheck {
 public:
  static constexpr int kQueueSlots = 50;  // one slot stays free: at most 49 entries

  Keyboard(platform::ConsoleBackend& console, CallFrames& frames);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // One raw key read: 256 when the break flag was set (it is cleared), else
  // the code of the next console event (0: none), waiting at most timeout_ms.
  // A mouse event records the mouse position.
  int raw_key_read(int timeout_ms = 0);

  // The next queued code the filter accepts (others are dropped), or 0 when
  // there is none and wait is false. With wait, it waits as long as it takes;
  // when the input has ended for good with nothing queued, that is the break
  // of a closed console. A cancel key (256, 302) cancels.
  int read_key(KeyFilter filter, bool wait);

  // The cell of the last mouse event.
  MousePosition mouse_position() const { return mouse_; }

  // During processing, at most every few milliseconds: one raw key read into
  // the queue; a cancel key cancels. The end of the input is never a break here.
  void check() override;
  // The least time between two checks that read the console (tests use 0).
  void set_check_interval(std::chrono::milliseconds interval) { check_interval_ = interval; }

  // Appends a code to the queue; false when it was lost (queue full, or a
  // mouse move right after another that is still queued).
  bool enqueue(int code);
  int queued() const { return count_; }

  // The cancel: writes the waiting error's line (if any) and the cancel output
  // to standard error and throws RunStop with exit_code (1 while an error
  // waits in its box). When the input has ended (exit code 2), a line naming
  // what the wait was for comes before the cancel output: the box's choices
  // while an error waits, else the text set by WaitingFor.
  [[noreturn]] void cancel(int exit_code);

  // The error whose box waits for a key, as the first line of its Quit text
  // (CR LF, message, DOS code), and the box's choices as it shows them; both
  // empty when no box waits.
  void set_waiting_error(std::string line, std::string choices = {}) {
    waiting_error_ = std::move(line);
    waiting_choices_ = std::move(choices);
  }

  // What a key read that waits is waiting for, in the words the screen shows
  // (a prompt); empty when nobody said.
  const std::string& waiting_for() const { return waiting_for_; }

 private:
  int dequeue();
  bool take_break();  // a break from the console; notes its signal
  void take(int code);  // cancel keys cancel, other non-zero codes are queued

  platform::ConsoleBackend& console_;
  CallFrames& frames_;
  int queue_[kQueueSlots] = {};
  int head_ = 0;
  int count_ = 0;
  int last_added_ = 0;
  MousePosition mouse_;
  int break_signal_ = SIGHUP;  // the signal behind the last break read
  std::string waiting_error_;
  std::string waiting_choices_;
  std::string waiting_for_;
  friend class WaitingFor;
  std::chrono::steady_clock::time_point last_check_{};
  std::chrono::milliseconds check_interval_{20};
  int calls_since_clock_ = 15;  // the first check reads the clock
};

// Names what the key reads in its scope wait for, until it ends. Inside
// another one, its text follows the outer text after two blanks (a message,
// then the prompt of the field under it).
class WaitingFor {
 public:
  WaitingFor(Keyboard& keyboard, std::string_view text);
  ~WaitingFor() { keyboard_.waiting_for_ = std::move(outer_); }
  WaitingFor(const WaitingFor&) = delete;
  WaitingFor& operator=(const WaitingFor&) = delete;

 private:
  Keyboard& keyboard_;
  std::string outer_;
};

}  // namespace zolm
