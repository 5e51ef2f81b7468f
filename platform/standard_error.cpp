#include "platform/standard_error.h"

#include <cerrno>

#include <unistd.h>

#include "platform/break_signal.h"

namespace zolm::platform {

bool write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR && !break_flag_set()) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void write_standard_error(std::string_view bytes) { write_fully(STDERR_FILENO, bytes); }

}  // namespace zolm::platform
