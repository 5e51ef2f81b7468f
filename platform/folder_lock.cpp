/*
 * Locks the folder with a non-blocking exclusive flock on a directory descriptor and keeps that
 * descriptor open while the lock is held; closing it in the destructor releases the lock.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/break_signal.h"

namespace zolm::platform {

FolderLock::FolderLock(const std::string& folder) {
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !break_flag_set());
  if (fd < 0) return;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc < 0 && errno == EINTR && !break_flag_set());
  if (rc == 0) {
    fd_ = fd;
    return;
  }
  // Only EWOULDBLOCK means another holder; a retry loop that ends on a break leaves EINTR, so it
  // counts as not taken.
  taken_by_another_ = errno == EWOULDBLOCK;
  ::close(fd);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zolm::platform
