#include "platform/standard_error.h"

#include <cerrno>

#include <unistd.h>

namespace zolm::platform {

void write_standard_error(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to report to
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace zolm::platform
