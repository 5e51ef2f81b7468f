/*
 * Sends program line output to the screen when the console setting is on, and always to the output
 * channels. line_output starts each text on a new line. key_wait prints a prompt, waits for a key
 * while naming that prompt, and echoes a printable key.
 */
#include "runtime/line_output.h"

#include <string>

#include "runtime/run_context.h"

namespace zolm {

void line_output_no_end(RunContext& ctx, std::string_view text) {
  if (ctx.settings.console) ctx.screen.line_output(text);
  ctx.channels.copy_line_output(text);
}

void line_output(RunContext& ctx, std::string_view text) {
  std::string bytes = "\r\n";
  bytes += text;
  line_output_no_end(ctx, bytes);
}

int key_wait(RunContext& ctx, std::string_view prompt) {
  line_output(ctx, prompt);
  const WaitingFor waiting(ctx.keyboard, prompt);
  int code = ctx.keyboard.read_key(KeyFilter::Keys, true);
  if (code >= 32 && code <= 255) {
    const char echo = static_cast<char>(static_cast<unsigned char>(code));
    line_output_no_end(ctx, std::string_view(&echo, 1));
  }
  return code;
}

}  // namespace zolm
