// MAIN: the program's start routine. The system calls it once; when it
// returns, the stop follows.
#pragma once

namespace zolm {

struct RunContext;

void main_routine(RunContext& ctx);

// Step 1: full reset, clear screen, the help page and the key wait "Any key >".
void show_help_page(RunContext& ctx);

// Step 2: while "data.txt" is missing, the retry prompt. True when the file is
// there; false when the user answered "n" or "N".
bool input_check(RunContext& ctx);

}  // namespace zolm
