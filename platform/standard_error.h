// Standard error, written unbuffered as raw bytes (the cancel and Quit texts).
#pragma once

#include <string_view>

namespace zolm::platform {

void write_standard_error(std::string_view bytes);

}  // namespace zolm::platform
