// Reads key bytes from a file descriptor and decodes them into input events,
// with the escape timeout that tells a lone Esc from the start of a sequence.
#pragma once

#include <chrono>
#include <string>

#include "platform/console_backend.h"

namespace zolm::platform {

class KeyReader {
 public:
  static constexpr std::chrono::milliseconds kEscapeTimeout{50};

  explicit KeyReader(int fd) : fd_(fd) {}

  // The next event, waiting at most timeout_ms for bytes; code 0 when none.
  InputEvent next(int timeout_ms);
  // The descriptor reported its end (0 bytes read) or failed (EIO and the like).
  bool at_end() const { return eof_ || failed_; }
  // At its end with every byte decoded.
  bool drained() const { return at_end() && buffer_.empty(); }

 private:
  // Waits up to wait for bytes and appends what there is; false when none came.
  bool read_some(std::chrono::steady_clock::duration wait);

  int fd_;
  std::string buffer_;
  std::chrono::steady_clock::time_point last_byte_{};
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace zolm::platform
