// Opening a file with the error report's Retry: the one loop behind every
// open and create that asks when it fails.
#pragma once

#include "core/error.h"
#include "core/services.h"
#include "platform/file.h"

namespace zolm::store {

// Calls open_file(os_code) until it returns an open file. Each failure raises
// error with the operating-system code; Retry tries again, any other answer
// gives up with a closed file. The record keeps counting its tries.
template <class OpenFile>
platform::File open_asking(Services& services, ErrorRecord& error, OpenFile&& open_file) {
  for (;;) {
    int os_code = 0;
    platform::File file = open_file(os_code);
    if (file.is_open()) return file;
    error.os_code = os_code;
    if (services.errors.raise(error) != Choice::Retry || !error.can_retry) return platform::File();
  }
}

}  // namespace zolm::store
