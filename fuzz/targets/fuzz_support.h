// What the fuzz targets share: an error handler that never asks and a
// bundle of services for the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/keyboard_check.h"
#include "core/services.h"

namespace zolm::fuzz {

// Default wherever the error allows it, otherwise Quit (RunStop): a target
// never waits for an answer and never retries for ever.
class NoQuestions final : public ErrorHandler {
 public:
  Choice raise(ErrorRecord& error) override {
    if (error.can_default) return Choice::Default;
    throw RunStop{1};
  }
};

struct FuzzServices {
  NoQuestions errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};
};

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes the bytes as the named file in the current directory, replacing it.
void put_file(const std::string& name, std::string_view bytes);
std::string file_bytes(const std::string& name);

}  // namespace zolm::fuzz
