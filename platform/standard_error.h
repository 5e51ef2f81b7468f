// Unbuffered writes of raw bytes to a descriptor, and to standard error (the
// cancel and Quit texts).
#pragma once

#include <string_view>

namespace zolm::platform {

// Writes every byte to fd, going on after interruptions unless the break flag
// is set; false when the descriptor refuses the rest (nothing more can be
// done then) or a break interrupted it.
bool write_fully(int fd, std::string_view bytes);

void write_standard_error(std::string_view bytes);

}  // namespace zolm::platform
