// A test seam in the file layer: every write of File::write_at can be logged,
// and a chosen write can be made to fail as on a full disk (ENOSPC, code 112).
// Unarmed it costs one test of a flag per write; the program never arms it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zolm::platform {

struct WriteFault {
  enum class Mode {
    Once,      // write k fails; the writes after it succeed again
    DiskFull,  // from write k on, no write may grow a file: the bytes that lie
               // within the file's size are written, the rest fails
  };
  std::uint64_t k = 0;  // 1-based number of the write that fails first
  std::string file;     // when not empty, only writes to the file of this name count
  Mode mode = Mode::Once;
  bool partial = false;  // Once: the first half of the bytes is written before the failure
};

namespace write_faults {

// Arms the fault; the writes are counted from here.
void arm(const WriteFault& fault);
void disarm();
// Whether the armed fault has struck: write k was reached.
bool struck();
// Whether a write has been made to fail since the fault was armed (a full
// disk fails only the writes that grow a file).
bool failed();

// Logs the name of every file written, one entry per write, until take_log().
void start_log();
std::vector<std::string> take_log();

// Called by the file layer for each write of n bytes at offset into the file
// of that name (size: its current size, looked up only when armed). Returns
// how many bytes may be written when the write must fail, nothing otherwise.
bool active();
std::optional<std::size_t> before_write(const std::string& name, std::size_t n, std::uint64_t offset,
                                        std::uint64_t size);

}  // namespace write_faults
}  // namespace zolm::platform
