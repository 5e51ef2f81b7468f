#include "platform/standard_error.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/break_signal.h"

namespace zolm::platform {

void open_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened without O_CLOEXEC, as a stream given by the parent would be.
    int got = ::open("/dev/null", O_RDWR);
    // Without /dev/null the root folder holds the number: it can be neither
    // read nor written, so nothing goes astray through it either.
    if (got < 0) got = ::open("/", O_RDONLY | O_DIRECTORY);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}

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
