// Files in the working directory: POSIX behind a small RAII handle.
//
// Exclusive opens take flock(LOCK_EX | LOCK_NB) on the open descriptor; a
// create that replaces a file opens it without O_TRUNC, locks it, then
// truncates it, so a file held by someone else is never emptied (a file that
// is empty already is not truncated: see create_exclusive). Failures
// carry the operating-system code of the error report (never a raw errno).
//
// No open blocks: a name that is not a regular file (a FIFO, a device) is
// refused with code 5, and a call interrupted by a signal is not retried
// once the break flag is set.
//
// No write through a link: the opens for writing and the creates refuse a
// name that is a symbolic link (code 5), so a link in the folder never leads
// a write to a file elsewhere; the read-only opens follow links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace zolm::platform {

// errno -> the code the error report shows: ENOENT, ENOTDIR 2; EACCES, EPERM,
// EROFS, EISDIR, ELOOP (a link refused) 5; EWOULDBLOCK (a lock held by another) 32; ENOSPC, EDQUOT,
// EFBIG 112; anything else 31.
int os_code_from_errno(int err);

// Result of a read or write: the bytes moved and, on failure, the OS code.
struct IoResult {
  std::size_t bytes = 0;
  int os_code = 0;  // 0: no error (a read may still be short at the end of the file)
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file for reading and writing, exclusively; not
  // through a symbolic link.
  static File open_exclusive(const std::string& name, int& os_code);
  // Creates the file, or empties an existing one, and holds it exclusively;
  // a symbolic link of that name is refused, dangling or not.
  static File create_exclusive(const std::string& name, int& os_code);
  // Opens an existing file for reading with a shared lock.
  static File open_shared_read(const std::string& name, int& os_code);
  // Opens an existing file for reading without any lock: other processes may
  // go on reading and writing it meanwhile.
  static File open_read_unlocked(const std::string& name, int& os_code);
  // Creates a new file named prefix followed by six characters chosen so that
  // no file of that name existed before, and holds it exclusively; name
  // receives the name chosen. On failure no file is left.
  static File create_unique(const std::string& prefix, std::string& name, int& os_code);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Reads up to n bytes at offset; short only at the end of the file or on error.
  IoResult read_at(void* buffer, std::size_t n, std::uint64_t offset) const;
  // Writes n bytes at offset; a short write without errno counts as a full disk (112).
  IoResult write_at(const void* buffer, std::size_t n, std::uint64_t offset);
  // Cuts or extends the file to size bytes; returns the OS code, 0 on success.
  int truncate(std::uint64_t size);
  // The file's size in bytes, or -1 with os_code set.
  std::int64_t size(int& os_code) const;
  // Whether the name still leads to the file held open (it was not removed
  // or replaced since).
  bool is_named(const std::string& name) const;
  void close();

 private:
  File(int fd, std::string name);
  int fd_ = -1;
  std::string name_;  // as opened; the write-fault seam tells files apart by it
  // The device and inode of the file held, taken at the open (is_named).
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

// True for an entry that exists and is not a directory.
bool file_exists(const std::string& name);
// Removes a file (a symbolic link itself, not what it leads to); returns the
// OS code, 0 on success.
int erase_file(const std::string& name);

}  // namespace zolm::platform
