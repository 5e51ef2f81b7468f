// Arms the file layer's write-fault seam for the life of a scope.
#pragma once

#include "platform/write_faults.h"

namespace zolm::test {

class ArmedWriteFault {
 public:
  explicit ArmedWriteFault(const platform::WriteFault& fault) { platform::write_faults::arm(fault); }
  ~ArmedWriteFault() { platform::write_faults::disarm(); }
  ArmedWriteFault(const ArmedWriteFault&) = delete;
  ArmedWriteFault& operator=(const ArmedWriteFault&) = delete;

  bool struck() const { return platform::write_faults::struck(); }
};

// From the first write on, no file may grow (what lies within a file's size
// is still written): the disk is full.
inline platform::WriteFault full_disk() {
  return platform::WriteFault{1, {}, platform::WriteFault::Mode::DiskFull, false};
}

}  // namespace zolm::test
