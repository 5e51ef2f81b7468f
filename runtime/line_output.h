// Line output: CR LF and a text to the screen while console output is on,
// then to the echo and print files as their switches say. And the key wait.
#pragma once

#include <string_view>

namespace zolm {

struct RunContext;

// CR LF, then the text.
void line_output(RunContext& ctx, std::string_view text);
// The text without the line end (the echo of the key wait).
void line_output_no_end(RunContext& ctx, std::string_view text);
// Key wait: the prompt by line output, one key (keys only), echoed when its
// code is 32 to 255. Returns the key's code.
int key_wait(RunContext& ctx, std::string_view prompt);

}  // namespace zolm
