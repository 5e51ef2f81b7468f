#include "platform/standard_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zolm::platform {
namespace {

// In a child process (the test's own streams stay as they are): closes the
// descriptors of the mask, opens the streams and tells by its exit code
// whether each of 0, 1 and 2 is open, the closed ones on /dev/null, and
// whether the next file opened gets a number above them.
int child_with_closed(unsigned mask) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd = 0; fd <= 2; ++fd) {
      if (mask & (1u << fd)) ::close(fd);
    }
    open_standard_streams();
    struct stat null_device;
    if (::stat("/dev/null", &null_device) != 0) ::_exit(10);
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat st;
      if (::fstat(fd, &st) != 0) ::_exit(20 + fd);
      const bool on_null = S_ISCHR(st.st_mode) && st.st_rdev == null_device.st_rdev;
      if ((mask & (1u << fd)) && !on_null) ::_exit(30 + fd);
      if ((mask & (1u << fd)) && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) ::_exit(40 + fd);
    }
    const int next = ::open(".", O_RDONLY);
    ::_exit(next > 2 ? 0 : 50);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(StandardStreams, EachClosedStreamIsOpenedOnDevNullAndNoFileTakesItsNumber) {
  for (unsigned mask = 0; mask < 8; ++mask) EXPECT_EQ(child_with_closed(mask), 0) << "closed mask " << mask;
}

}  // namespace
}  // namespace zolm::platform
