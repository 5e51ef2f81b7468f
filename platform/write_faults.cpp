#include "platform/write_faults.h"

#include <algorithm>

namespace zolm::platform::write_faults {
namespace {

// Process-wide like the break flag: the file layer has no context to carry
// it, and only tests set it.
struct State {
  bool armed = false;
  bool logging = false;
  WriteFault fault;
  std::uint64_t counted = 0;
  bool struck = false;
  bool failed = false;
  std::vector<std::string> log;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void arm(const WriteFault& fault) {
  State& s = state();
  s.armed = true;
  s.fault = fault;
  s.counted = 0;
  s.struck = false;
  s.failed = false;
}

void disarm() { state().armed = false; }

bool struck() { return state().struck; }

bool failed() { return state().failed; }

void start_log() {
  state().logging = true;
  state().log.clear();
}

std::vector<std::string> take_log() {
  State& s = state();
  s.logging = false;
  return std::move(s.log);
}

bool active() {
  const State& s = state();
  return s.armed || s.logging;
}

std::optional<std::size_t> before_write(const std::string& name, std::size_t n, std::uint64_t offset,
                                        std::uint64_t size) {
  State& s = state();
  if (s.logging) s.log.push_back(name);
  if (!s.armed) return std::nullopt;
  const WriteFault& f = s.fault;
  const bool counts = f.file.empty() || f.file == name;
  if (counts && !s.struck) {
    if (++s.counted < f.k) return std::nullopt;
    s.struck = true;
    if (f.mode == WriteFault::Mode::Once) {
      s.failed = true;
      return f.partial ? n / 2 : 0;
    }
  }
  if (!s.struck || f.mode != WriteFault::Mode::DiskFull) return std::nullopt;
  // A full disk: what overwrites bytes the file already has still fits.
  if (offset + n <= size) return std::nullopt;
  s.failed = true;
  return static_cast<std::size_t>(offset < size ? size - offset : 0);
}

}  // namespace zolm::platform::write_faults
