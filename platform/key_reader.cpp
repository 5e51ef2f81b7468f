/*
 * Keeps undecoded bytes in buffer_ and hands them to decode_input. read_some adds bytes with poll
 * and read and stamps last_byte_. next loops between the two and uses last_byte_ to decide when a
 * cut sequence counts as complete.
 */
#include "platform/key_reader.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "platform/key_decoder.h"

namespace zolm::platform {

using Clock = std::chrono::steady_clock;

bool KeyReader::read_some(Clock::duration wait) {
  // Rounded up, so that a poll that times out has waited the whole time.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
  if (ms < 0) ms = 0;
  pollfd p{fd_, POLLIN, 0};
  // Each call waits at most one second, so next returns no event after a second even when
  // timeout_ms is longer.
  int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000)));
  if (r <= 0) return false;  // nothing, or a signal woke us (the caller looks at the break flag)
  char chunk[256];
  ssize_t n = ::read(fd_, chunk, sizeof chunk);
  if (n > 0) {
    buffer_.append(chunk, static_cast<std::size_t>(n));
    last_byte_ = Clock::now();
    return true;
  }
  if (n == 0) {
    eof_ = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    failed_ = true;
  }
  return false;
}

InputEvent KeyReader::next(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!buffer_.empty()) {
      // Once 50 ms pass without a new byte, or the input has ended, nothing can finish the
      // sequence, so the decoder resolves it.
      const bool complete = at_end() || Clock::now() - last_byte_ >= kEscapeTimeout;
      DecodedInput d = decode_input(buffer_, complete);
      if (d.consumed > 0) {
        buffer_.erase(0, d.consumed);
        if (d.event.code != 0) return d.event;
        // Consumed bytes with no key, such as a refused sequence, are dropped and decoding goes
        // on.
        continue;
      }
    }
    if (at_end()) return InputEvent{};
    auto now = Clock::now();
    auto wait = deadline - now;
    // With bytes waiting, sleep only until the escape timeout: an ESC at time 0 with timeout_ms
    // 500 waits 50 ms, then comes out as Esc.
    if (!buffer_.empty()) wait = std::min<Clock::duration>(wait, last_byte_ + kEscapeTimeout - now);
    if (read_some(wait)) continue;
    now = Clock::now();
    const bool escape_due = !buffer_.empty() && now - last_byte_ >= kEscapeTimeout;
    // Loop back so the pending escape is decoded as complete, or the end is reported.
    if (escape_due || at_end()) continue;
    return InputEvent{};
  }
}

}  // namespace zolm::platform
