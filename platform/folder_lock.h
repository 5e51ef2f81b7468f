// One run per folder: an exclusive lock on the folder itself (flock on a
// descriptor of the directory), so that no lock file is left behind. A run
// takes it before it writes anything and holds it to its end; the lock goes
// with the process, however that ends.
#pragma once

#include <string>

namespace zolm::platform {

class FolderLock {
 public:
  // Tries to take the lock (LOCK_EX | LOCK_NB) on the folder.
  explicit FolderLock(const std::string& folder = ".");
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Whether another process (or another open of the folder) holds the lock.
  // A folder that cannot be opened or locked for another reason is not
  // taken: no other run can be told there.
  bool taken_by_another() const { return taken_by_another_; }
  // Whether this object holds the lock.
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  bool taken_by_another_ = false;
};

}  // namespace zolm::platform
