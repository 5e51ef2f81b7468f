#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/break_signal.h"
#include "platform/write_faults.h"

namespace zolm::platform {

int os_code_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 2;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a symbolic link refused by O_NOFOLLOW
      return 5;
    case EWOULDBLOCK:
      return 32;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 112;
    default:
      return 31;
  }
}

namespace {

// Interrupted by a signal: worth retrying unless the break flag asks the
// run to stop.
bool retry_after(int err) { return err == EINTR && !break_flag_set(); }

// Opens name with flags and takes the lock (none when lock is 0); on failure
// closes and sets os_code. The open itself never waits: O_NONBLOCK keeps a
// FIFO without a writer from hanging it, and anything but a regular file is
// refused before it is used.
int open_locked(const std::string& name, int flags, int lock, int& os_code) {
  os_code = 0;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
  } while (fd < 0 && retry_after(errno));
  if (fd < 0) {
    os_code = os_code_from_errno(errno);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    os_code = 5;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (lock == 0) return fd;
  int rc;
  do {
    rc = ::flock(fd, lock | LOCK_NB);
  } while (rc < 0 && retry_after(errno));
  if (rc < 0) {
    os_code = os_code_from_errno(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

File::~File() { close(); }

File::File(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    device_ = static_cast<std::uint64_t>(st.st_dev);
    inode_ = static_cast<std::uint64_t>(st.st_ino);
  }
}

File::File(File&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), device_(other.device_), inode_(other.inode_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    device_ = other.device_;
    inode_ = other.inode_;
    other.fd_ = -1;
  }
  return *this;
}

// Every open for writing and every create refuses a symbolic link (ELOOP):
// a link in the folder must not lead the run to write a file elsewhere.
File File::open_exclusive(const std::string& name, int& os_code) {
  return File(open_locked(name, O_RDWR | O_NOFOLLOW, LOCK_EX, os_code), name);
}

File File::create_exclusive(const std::string& name, int& os_code) {
  File f(open_locked(name, O_RDWR | O_CREAT | O_NOFOLLOW, LOCK_EX, os_code), name);
  if (!f.is_open()) return f;
  // An empty file (one just created) is left as it is: truncating it changes
  // nothing, but on ext4 a truncate to 0 marks the file as being replaced,
  // and its first close then forces it out to the disk at once. That costs
  // the run block allocation and write-back at every close of a new output,
  // waits for that write-back when such a file is cut again, and discards
  // when it is erased.
  int size_code = 0;
  if (f.size(size_code) != 0) {
    os_code = f.truncate(0);
    if (os_code != 0) f.close();
  }
  return f;
}

File File::open_shared_read(const std::string& name, int& os_code) {
  return File(open_locked(name, O_RDONLY, LOCK_SH, os_code), name);
}

File File::open_read_unlocked(const std::string& name, int& os_code) {
  return File(open_locked(name, O_RDONLY, 0, os_code), name);
}

File File::create_unique(const std::string& prefix, std::string& name, int& os_code) {
  os_code = 0;
  std::string pattern = prefix + "XXXXXX";
  int fd;
  do {
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  } while (fd < 0 && retry_after(errno));
  if (fd < 0) {
    os_code = os_code_from_errno(errno);
    return File();
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc < 0 && retry_after(errno));
  if (rc < 0) {
    os_code = os_code_from_errno(errno);
    ::close(fd);
    ::unlink(pattern.c_str());
    return File();
  }
  name = pattern;
  return File(fd, pattern);
}

IoResult File::read_at(void* buffer, std::size_t n, std::uint64_t offset) const {
  IoResult r;
  auto* p = static_cast<char*>(buffer);
  while (r.bytes < n) {
    ssize_t got = ::pread(fd_, p + r.bytes, n - r.bytes, static_cast<off_t>(offset + r.bytes));
    if (got < 0) {
      if (retry_after(errno)) continue;
      r.os_code = os_code_from_errno(errno);
      break;
    }
    if (got == 0) break;
    r.bytes += static_cast<std::size_t>(got);
  }
  return r;
}

IoResult File::write_at(const void* buffer, std::size_t n, std::uint64_t offset) {
  IoResult r;
  const auto* p = static_cast<const char*>(buffer);
  std::size_t allowed = n;
  if (write_faults::active()) {
    int ignored = 0;
    const std::int64_t now = size(ignored);
    if (auto fits = write_faults::before_write(name_, n, offset, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)))) {
      allowed = *fits;
    }
  }
  while (r.bytes < allowed) {
    errno = 0;
    ssize_t put = ::pwrite(fd_, p + r.bytes, allowed - r.bytes, static_cast<off_t>(offset + r.bytes));
    if (put < 0) {
      if (retry_after(errno)) continue;
      r.os_code = os_code_from_errno(errno);
      return r;
    }
    if (put == 0) {
      r.os_code = 112;
      return r;
    }
    r.bytes += static_cast<std::size_t>(put);
  }
  if (allowed < n) r.os_code = os_code_from_errno(ENOSPC);
  return r;
}

int File::truncate(std::uint64_t size) {
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (rc < 0 && retry_after(errno));
  return rc < 0 ? os_code_from_errno(errno) : 0;
}

std::int64_t File::size(int& os_code) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    os_code = os_code_from_errno(errno);
    return -1;
  }
  os_code = 0;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::is_named(const std::string& name) const {
  // The inode cannot be given to another file while this one holds it open.
  struct stat named;
  return fd_ >= 0 && ::stat(name.c_str(), &named) == 0 && static_cast<std::uint64_t>(named.st_dev) == device_ &&
         static_cast<std::uint64_t>(named.st_ino) == inode_;
}

void File::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool file_exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// unlink removes a symbolic link itself, never the file it leads to.
int erase_file(const std::string& name) {
  return ::unlink(name.c_str()) == 0 ? 0 : os_code_from_errno(errno);
}

}  // namespace zolm::platform
