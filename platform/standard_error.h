// The standard streams: made safe at start, and unbuffered writes of raw
// bytes to a descriptor and to standard error (the cancel and Quit texts).
#pragma once

#include <string_view>

namespace zolm::platform {

// Opens each of the descriptors 0, 1 and 2 that is not open on /dev/null, so
// that no file the run opens later can take its number (a table on 2 would
// receive the cancel text). Called first thing, before anything is opened.
void open_standard_streams();

// Writes every byte to fd, going on after interruptions unless the break flag
// is set; false when the descriptor refuses the rest (nothing more can be
// done then) or a break interrupted it.
bool write_fully(int fd, std::string_view bytes);

void write_standard_error(std::string_view bytes);

}  // namespace zolm::platform
